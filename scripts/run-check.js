// Run by scripts/run.sh when there is no display: the page has loaded from
// the app and the native side answers a command.
const reply = await fetch("/_ipc/cmd/opened_files", {
  method: "POST",
  headers: { "content-type": "application/json" },
  body: "{}",
});
return document.readyState === "complete" && reply.ok && Array.isArray(await reply.json());
