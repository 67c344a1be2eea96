#!/usr/bin/env bash
# Stops the CPU sampler export-editor.fixtures.sh started.
[ -f "$3/cpu-sampler.pid" ] && bash "$(dirname "$0")/export-cpu.sh" stop "$3"
exit 0
