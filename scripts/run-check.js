// Run by scripts/run.sh when there is no display: the page has loaded from
// the app and the native side answers a command. The shell may run this
// before the document's last subresources are in, so wait for its load.
if (document.readyState !== "complete") await new Promise((done) => addEventListener("load", done, { once: true }));
const reply = await fetch("/_ipc/cmd/opened_files", {
  method: "POST",
  headers: { "content-type": "application/json" },
  body: "{}",
});
return document.readyState === "complete" && reply.ok && Array.isArray(await reply.json());
