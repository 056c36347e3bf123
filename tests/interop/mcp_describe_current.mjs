// quv_describe right after each kind of change an agent can make, 100 times each, from
// the official SDK client against the running program: the answer always shows the
// change, never a field from before it (the window refreshes its views only later).
//   node mcp_describe_current.mjs <endpoint url> <folder with a.quv and b.quv>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [url, folder] = process.argv.slice(2);
const rounds = 100;
const client = new Client({ name: "dad-oderov-describe", version: "1.0.0" });
await client.connect(new StreamableHTTPClientTransport(new URL(url)));

async function ok(name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  assert.notEqual(result.isError, true, `${name}: ${JSON.stringify(result)}`);
  return JSON.parse(result.content[0].text);
}
const describe = () => ok("quv_describe");
const active = (d) => d.tabs.find((t) => t.active);

const [a, b] = ["a.quv", "b.quv"].map((name) => fs.realpathSync(path.join(folder, name)));
const docA = await ok("quv_open_document", { path: a });
const docB = await ok("quv_open_document", { path: b });

// Opening a document already open switches to its tab.
for (let i = 0; i < rounds; ++i) {
  const [want, file] = i % 2 ? [docB, b] : [docA, a];
  await ok("quv_open_document", { path: file });
  const d = await describe();
  assert.equal(d.documentId, want.documentId, `round ${i}: the switched-to tab`);
  assert.equal(active(d).id, want.documentId, `round ${i}`);
  assert.equal(active(d).path, file, `round ${i}`);
}

// An op marks the tab dirty; a save clears the mark and keeps the path.
const target = await describe();
const { layers, frames } = target;
const drawable = layers.find((l) => l.kind === "layer" || l.kind === undefined) ?? layers[0];
for (let i = 0; i < rounds; ++i) {
  // Each op changes a pixel: x alternates, and its colour every second round.
  const pixel = { x: i % 2, y: 0, color: (i >> 1) % 2 ? "#ff0000" : "#0000ff" };
  await ok("quv_apply_op", { op: { op: "drawPixels", layerId: drawable.id, frameId: frames[0].id, pixels: [pixel], palette: "add" } });
  assert.equal(active(await describe()).dirty, true, `round ${i}: after an op`);
  await ok("quv_save_document", {});
  const saved = active(await describe());
  assert.equal(saved.dirty, false, `round ${i}: after a save`);
  assert.equal(saved.path, active(target).path, `round ${i}`);
}

// A reference set shows at once, and so does its removal.
const png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
for (let i = 0; i < rounds; ++i) {
  await ok("quv_set_reference", { png });
  assert.notEqual((await describe()).reference, null, `round ${i}: after setting the reference`);
  await ok("quv_set_reference", { png: null });
  assert.equal((await describe()).reference, null, `round ${i}: after removing it`);
}

await client.close();
console.log(`describe: current after ${rounds} switches, ops, saves and references`);
