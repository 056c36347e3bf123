// Drives the running program's MCP server with the official TypeScript SDK client:
// node mcp_client.mjs <endpoint url> <folder with art.quv>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [url, folder] = process.argv.slice(2);
const client = new Client({ name: "dad-oderov-check", version: "1.0.0" });
await client.connect(new StreamableHTTPClientTransport(new URL(url)));

const called = new Set();
async function call(name, args = {}) {
  called.add(name);
  return client.callTool({ name, arguments: args });
}
function textOf(result, i = 0) {
  assert.equal(result.content[i].type, "text", JSON.stringify(result));
  return result.content[i].text;
}
async function ok(name, args) {
  const result = await call(name, args);
  assert.notEqual(result.isError, true, `${name}: ${JSON.stringify(result)}`);
  return result;
}
const json = (result, i) => JSON.parse(textOf(result, i));

const { tools } = await client.listTools();
const names = tools.map((t) => t.name).sort();
assert.equal(names.length, 14);
for (const t of tools) {
  assert.match(t.name, /^quv_/);
  assert.equal(t.inputSchema.type, "object");
}

// The untitled tab the program opened at start.
const first = json(await ok("quv_describe"));

const layerId = first.layers[0].id;
const frameId = first.frames[0].id;

const drawn = await ok("quv_apply_op", {
  op: { op: "drawPixels", layerId, frameId, pixels: [{ x: 1, y: 2, color: "#ff0000" }], palette: "add" },
});
const pixels = json(await ok("quv_read_pixels", { layerId, frameId, x: 0, y: 0, w: 4, h: 4 }));
assert.ok(JSON.stringify(pixels).length > 2, JSON.stringify(drawn));

const batch = json(await ok("quv_apply_ops", { ops: [{ op: "addFrame" }, { op: "addFrame" }] }));
assert.equal(batch.results.length, 2);
assert.equal(json(await ok("quv_describe")).frames.length, 3);
await ok("quv_undo");
assert.equal(json(await ok("quv_describe")).frames.length, 1, "the two frames were one undo step");
await ok("quv_redo");
assert.equal(json(await ok("quv_describe")).frames.length, 3);

const failed = await call("quv_apply_op", { op: { op: "noSuchOp" } });
assert.equal(failed.isError, true);
assert.match(textOf(failed), /^Error: /);

const shot = await ok("quv_screenshot", { scale: 2 });
assert.equal(shot.content[0].type, "image");
assert.equal(shot.content[0].mimeType, "image/png");
const sheet = json(await ok("quv_export_spritesheet", {}));
assert.ok(sheet.png.length > 0);

// A real file: open, edit, save, export beside it.
const art = path.join(folder, "art.quv");
const before = fs.readFileSync(art, "utf8");
const opened = json(await ok("quv_open_document", { path: art }));
const documentId = opened.documentId;
assert.equal(opened.alreadyOpen, false);
await ok("quv_apply_op", { documentId, op: { op: "addFrame" } });
assert.equal(json(await ok("quv_save_document", { documentId })).path, fs.realpathSync(art));
assert.notEqual(fs.readFileSync(art, "utf8"), before);
const exported = json(await ok("quv_export_file", { documentId, kind: "png", to: "art-frame.png" }));
assert.equal(exported.written.length, 1);
assert.ok(fs.existsSync(path.join(folder, "art-frame.png")));

// Tools whose service this window does not offer yet still answer as tools.
for (const [name, args] of [["quv_read_style", { documentId }], ["quv_get_reference", {}],
                            ["quv_set_reference", { png: null }]]) {
  const result = await call(name, args);
  assert.ok(Array.isArray(result.content), `${name}: ${JSON.stringify(result)}`);
}

// An unknown tool is a JSON-RPC error, not a tool result.
await assert.rejects(call("quv_nothing", {}), (e) => typeof e.code === "number");
called.delete("quv_nothing");

assert.deepEqual([...called].sort(), names, "every tool was called");
await client.close();
console.log("mcp client: all tools answered");
