#!/usr/bin/env bash
printf 'hello from the harness\n' > "$1/hello.txt"
