// quv_apply_op against the running program with its window, from outside: a plain
// keep-alive HTTP client and the official MCP SDK client, each timing `ping` on the same
// connection as the anchor. Then 100 concurrent plain clients of 1,000 ops each, spread
// over worker threads (BENCH_WORKERS, 4) so that one client thread does not cap the
// figure, and the interface thread's CPU per op read from /proc. First, the client's own
// floor: the plain client's ping and op answered at once by a server on a thread of this
// process, which no server can beat.
//   node mcp_window_latency.mjs <endpoint url> <program pid> <maximal.quv> [ops]
import http from "node:http";
import fs from "node:fs";
import { setMaxListeners } from "node:events";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import { Worker, isMainThread, parentPort, workerData } from "node:worker_threads";

// The SDK as the interop tests install it; the throughput workers need none of it.
const interop = createRequire(new URL("../tests/interop/package.json", import.meta.url));
const loadSdk = async (name) => import(pathToFileURL(interop.resolve(`@modelcontextprotocol/sdk/${name}`)).href);
const { Client } = isMainThread ? await loadSdk("client/index.js") : {};
const { StreamableHTTPClientTransport } = isMainThread ? await loadSdk("client/streamableHttp.js") : {};

// The SDK client adds an abort listener per request on one signal; thousands are expected here.
setMaxListeners(0);

const [url, pidText, maximalPath, opsText] = isMainThread ? process.argv.slice(2) : workerData.argv;
const pid = Number(pidText);
const rounds = Number(opsText ?? 1000);
let endpoint = new URL(url);

// One connection, one request at a time.
class PlainClient {
  constructor() {
    this.agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    this.next = 1;
    this.session = undefined;
  }
  post(method, params) {
    const body = JSON.stringify({ jsonrpc: "2.0", id: this.next++, method, params });
    const headers = {
      "content-type": "application/json",
      accept: "application/json, text/event-stream",
      "content-length": Buffer.byteLength(body),
    };
    if (this.session) headers["mcp-session-id"] = this.session;
    return new Promise((resolve, reject) => {
      const req = http.request(
        { host: endpoint.hostname, port: endpoint.port, path: endpoint.pathname, method: "POST", agent: this.agent, headers },
        (res) => {
          const chunks = [];
          if (res.headers["mcp-session-id"]) this.session = res.headers["mcp-session-id"];
          res.on("data", (c) => chunks.push(c));
          res.on("end", () => {
            const text = Buffer.concat(chunks).toString("utf8");
            const line = text.startsWith("{") ? text : text.split("\n").find((l) => l.startsWith("data:"))?.slice(5);
            try {
              resolve(JSON.parse(line));
            } catch (e) {
              reject(new Error(`bad answer ${res.statusCode}: ${text.slice(0, 200)}`));
            }
          });
        },
      );
      req.on("error", reject);
      req.end(body);
    });
  }
  async init() {
    await this.post("initialize", { protocolVersion: "2025-03-26", capabilities: {}, clientInfo: { name: "bench", version: "1" } });
  }
  ping() {
    return this.post("ping", {});
  }
  async tool(name, args) {
    const answer = await this.post("tools/call", { name, arguments: args });
    if (answer.error || answer.result?.isError) throw new Error(`${name}: ${JSON.stringify(answer).slice(0, 300)}`);
    return JSON.parse(answer.result.content[0].text);
  }
  close() {
    this.agent.destroy();
  }
}

class SdkClient {
  async init() {
    this.client = new Client({ name: "bench", version: "1" });
    await this.client.connect(new StreamableHTTPClientTransport(endpoint));
  }
  ping() {
    return this.client.ping();
  }
  async tool(name, args) {
    const result = await this.client.callTool({ name, arguments: args });
    if (result.isError) throw new Error(`${name}: ${JSON.stringify(result).slice(0, 300)}`);
    return JSON.parse(result.content[0].text);
  }
  close() {
    return this.client.close();
  }
}

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const ms = (t) => Number(t) / 1e6;
const fixed = (x) => x.toFixed(3);

// Clock ticks of the program's main (interface) thread.
const ticksPerSecond = 100;
function mainThreadMs() {
  const stat = fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
}

// Nanoseconds the interface thread ran and waited for a processor (schedstat).
function mainThreadSched() {
  const [run, wait] = fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ").map(Number);
  return { run, wait };
}

// The n-th op of one of `clients` clients: each client paints its own pixels, one after
// another, each visit in the other of two colours no document starts with, so every op
// changes the document (the answers' `changed` is checked).
// The throughput run paints in a pair of its own, so that its first visit of a pixel the
// latency runs painted changes it too.
const latencyColours = ["#123457", "#fedcb9"];
const throughputColours = ["#2468ac", "#fdb975"];
function drawOp(target, n, client = 0, clients = 1, colours = latencyColours) {
  const region = Math.max(1, Math.floor((target.width * target.height) / clients));
  const p = client * region + (n % region);
  const visit = Math.floor(n / region);
  return {
    op: "drawPixels",
    layerId: target.layerId,
    frameId: target.frameId,
    pixels: [{ x: p % target.width, y: Math.floor(p / target.width), color: colours[visit % 2] }],
    palette: "add",
  };
}
const changedSomething = (answer) => Number(answer?.changed ?? 0) > 0;

// Untimed: the target cel painted in the document's own colours first, scattered as the
// maximal document's noise is, so that a pixel that already holds the index a colour of
// the pair is added at (pixels past the palette) still changes at every timed op.
async function prepaint(client, target, colours) {
  const own = target.palette.filter((c, i) => i > 0 && !/^#?[0-9a-f]{6}00$/i.test(c) && !colours.includes(c.toLowerCase()));
  const all = [];
  for (let y = 0; y < target.height; ++y)
    for (let x = 0; x < target.width; ++x) all.push({ x, y, color: own.length ? own[((y * target.width + x) * 2654435761 >>> 7) % own.length] : colours[1] });
  for (let i = 0; i < all.length; i += 4000) {
    const op = { op: "drawPixels", layerId: target.layerId, frameId: target.frameId, pixels: all.slice(i, i + 4000), palette: "add" };
    await client.tool("quv_apply_op", { documentId: target.documentId, op });
  }
}

// The program's resident memory, in MiB.
function residentMiB() {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
}

// Ping and op alternate so that load on the machine falls on both alike.
async function latency(client, target, label) {
  // Each run of the same target paints on from where the last one stopped.
  if (target.next === undefined) await prepaint(client, target, latencyColours);
  const first = target.next ?? 0;
  for (let i = 0; i < 50; ++i) {
    await client.ping();
    await client.tool("quv_apply_op", { documentId: target.documentId, op: drawOp(target, first + i) });
  }
  const pings = [];
  const ops = [];
  let unchanged = 0;
  const cpuBefore = mainThreadMs();
  for (let i = 0; i < rounds; ++i) {
    let t = process.hrtime.bigint();
    await client.ping();
    pings.push(ms(process.hrtime.bigint() - t));
    t = process.hrtime.bigint();
    const answer = await client.tool("quv_apply_op", { documentId: target.documentId, op: drawOp(target, first + 50 + i) });
    ops.push(ms(process.hrtime.bigint() - t));
    if (!changedSomething(answer)) ++unchanged;
  }
  target.next = first + 50 + rounds;
  // Let the last frame's refresh land in the figure.
  await new Promise((r) => setTimeout(r, 100));
  const cpuPerOp = (mainThreadMs() - cpuBefore) / rounds;
  const p50 = quantile(ops, 0.5), p99 = quantile(ops, 0.99), q50 = quantile(pings, 0.5), q99 = quantile(pings, 0.99);
  console.log(
    `${label}: quv_apply_op p50 ${fixed(p50)} ms p99 ${fixed(p99)} ms; ping p50 ${fixed(q50)} ms p99 ${fixed(q99)} ms;` +
      ` ratio p50 ${(p50 / q50).toFixed(2)}x p99 ${(p99 / q99).toFixed(2)}x (target 1.5x at p50);` +
      ` interface thread CPU ${fixed(cpuPerOp)} ms/op (with the ping); ops that changed nothing ${unchanged} of ${rounds}`,
  );
  return p50 / q50;
}

// The floor server's thread: every request answered at once, a tool call as the
// program answers a changing op.
function serveFloor() {
  const toolAnswer = { content: [{ type: "text", text: JSON.stringify({ ok: true, changed: 1 }) }] };
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const request = JSON.parse(Buffer.concat(chunks).toString("utf8"));
      const result = request.method === "tools/call" ? toolAnswer : {};
      const body = JSON.stringify({ jsonrpc: "2.0", id: request.id, result });
      res.writeHead(200, { "content-type": "application/json", "content-length": Buffer.byteLength(body) });
      res.end(body);
    });
  });
  server.keepAliveTimeout = 60000;
  server.listen(0, "127.0.0.1", () => parentPort.postMessage({ port: server.address().port }));
}

// The plain client's ping and op against the floor server, as the latency runs time them.
async function clientFloor() {
  const worker = new Worker(new URL(import.meta.url), { workerData: { argv: [url, pidText, maximalPath, opsText], floor: true } });
  const { port } = await new Promise((resolve, reject) => {
    worker.once("message", resolve);
    worker.once("error", reject);
  });
  const real = endpoint;
  endpoint = new URL(`http://127.0.0.1:${port}/mcp`);
  const client = new PlainClient();
  await client.init();
  const pings = [];
  const ops = [];
  for (let i = 0; i < 50 + rounds; ++i) {
    let t = process.hrtime.bigint();
    await client.ping();
    const ping = ms(process.hrtime.bigint() - t);
    t = process.hrtime.bigint();
    await client.tool("quv_apply_op", { op: { op: "drawPixels" } });
    if (i >= 50) pings.push(ping), ops.push(ms(process.hrtime.bigint() - t));
  }
  client.close();
  endpoint = real;
  await worker.terminate();
  console.log(
    `client's own floor (answered at once by a server thread of the client): ping p50 ${fixed(quantile(pings, 0.5))} ms,` +
      ` quv_apply_op p50 ${fixed(quantile(ops, 0.5))} ms, p99 ${fixed(quantile(ops, 0.99))} ms`,
  );
}

// One worker's share of the clients: connect, wait for the start, run, report.
async function throughputWorker({ target, clients, first, each, total }) {
  const pool = [];
  for (let i = 0; i < clients; ++i) {
    const c = new PlainClient();
    await c.init();
    pool.push(c);
  }
  parentPort.postMessage({ ready: true });
  await new Promise((r) => parentPort.once("message", r));
  const loopBefore = performance.eventLoopUtilization();
  const times = [];
  let failed = 0;
  let unchanged = 0;
  await Promise.all(
    pool.map(async (c, k) => {
      for (let i = 0; i < each; ++i) {
        const t = process.hrtime.bigint();
        try {
          const op = drawOp(target, i, first + k, total, throughputColours);
          if (!changedSomething(await c.tool("quv_apply_op", { documentId: target.documentId, op }))) ++unchanged;
        } catch {
          ++failed;
        }
        times.push(ms(process.hrtime.bigint() - t));
      }
    }),
  );
  const loop = performance.eventLoopUtilization(loopBefore);
  pool.forEach((c) => c.close());
  parentPort.postMessage({ times, failed, unchanged, loopBusy: loop.utilization });
}

async function throughput(target, clients, each) {
  const painter = new PlainClient();
  await painter.init();
  await prepaint(painter, target, throughputColours);
  painter.close();
  const workerCount = Math.max(1, Math.min(clients, Number(process.env.BENCH_WORKERS ?? 4)));
  const workers = [];
  for (let w = 0; w < workerCount; ++w) {
    const share = Math.floor(clients / workerCount) + (w < clients % workerCount ? 1 : 0);
    const first = workers.reduce((n, x) => n + x.share, 0);
    const worker = new Worker(new URL(import.meta.url), {
      workerData: { argv: [url, pidText, maximalPath, opsText], job: { target, clients: share, first, each, total: clients } },
    });
    const ready = new Promise((resolve, reject) => {
      worker.once("message", resolve);
      worker.once("error", reject);
    });
    workers.push({ worker, share, ready });
  }
  await Promise.all(workers.map((w) => w.ready));
  const done = workers.map((w) => new Promise((resolve) => w.worker.once("message", resolve)));
  const residentBefore = residentMiB();
  const schedBefore = mainThreadSched();
  const start = process.hrtime.bigint();
  workers.forEach((w) => w.worker.postMessage("go"));
  const results = await Promise.all(done);
  const seconds = ms(process.hrtime.bigint() - start) / 1000;
  // Which side is saturated: the interface thread (running, or runnable and waiting for
  // a processor on a loaded machine), or the client threads.
  const sched = mainThreadSched();
  const interfaceBusy = (sched.run - schedBefore.run) / 1e7 / seconds;
  const interfaceWaiting = (sched.wait - schedBefore.wait) / 1e7 / seconds;
  const clientBusy = Math.max(...results.map((r) => r.loopBusy)) * 100;
  await Promise.all(workers.map((w) => w.worker.terminate()));
  const times = results.flatMap((r) => r.times);
  const failed = results.reduce((n, r) => n + r.failed, 0);
  const unchanged = results.reduce((n, r) => n + r.unchanged, 0);
  // The recording writes aside; give it a moment before the memory is read.
  await new Promise((r) => setTimeout(r, 1000));
  const residentAfter = residentMiB();
  console.log(
    `${clients} clients x ${each} ops: ${(times.length / seconds).toFixed(0)} requests/s (target 10000),` +
      ` p50 ${fixed(quantile(times, 0.5))} ms, p99 ${fixed(quantile(times, 0.99))} ms, failed ${failed},` +
      ` changed nothing ${unchanged};` +
      ` interface thread running ${interfaceBusy.toFixed(0)}% and waiting for a processor ${interfaceWaiting.toFixed(0)}%` +
      ` (${((interfaceBusy * seconds * 1e4) / times.length).toFixed(0)} us per request),` +
      ` busiest of ${workerCount} client threads ${clientBusy.toFixed(0)}%;` +
      ` resident ${residentBefore.toFixed(0)} MiB before, ${residentAfter.toFixed(0)} MiB after` +
      ` (${(residentAfter - residentBefore).toFixed(0)} MiB grown, target at most 50)`,
  );
  return { rate: times.length / seconds, failed };
}

async function targetOf(client, documentId) {
  const doc = await client.tool("quv_describe", documentId ? { documentId } : {});
  return { documentId, layerId: doc.layers.at(-1).id, frameId: doc.frames[0].id, width: doc.width, height: doc.height, palette: doc.palette };
}

if (!isMainThread) {
  if (workerData.floor) serveFloor();
  else await throughputWorker(workerData.job);
} else {
  await clientFloor();
  const plain = new PlainClient();
  await plain.init();
  const sdk = new SdkClient();
  await sdk.init();
  const only = process.env.BENCH_ONLY_PLAIN;
  if (only === "maximal") {
    // For a profile of the interface thread: the plain client's ops on the maximal document alone.
    const opened = await plain.tool("quv_open_document", { path: maximalPath });
    await latency(plain, await targetOf(plain, opened.documentId), "plain client, maximal document");
    plain.close();
    await sdk.close();
    process.exit(0);
  }
  const untitled = await targetOf(plain);
  const untitledRatio = await latency(plain, untitled, "plain client, untitled tab");
  // For a profile of the interface thread: the plain client's ops alone.
  if (only) {
    plain.close();
    await sdk.close();
    process.exit(0);
  }
  await latency(sdk, untitled, "SDK client,   untitled tab");
  const untitledRun = await throughput(untitled, 100, Number(process.env.BENCH_EACH ?? 1000));
  // Opened, the maximal document becomes the active tab with its panels.
  const opened = await plain.tool("quv_open_document", { path: maximalPath });
  const maximal = await targetOf(plain, opened.documentId);
  const maximalRatio = await latency(plain, maximal, "plain client, maximal document");
  await latency(sdk, maximal, "SDK client,   maximal document");
  const maximalRun = await throughput(maximal, 100, Number(process.env.BENCH_EACH ?? 1000));
  console.log(
    `summary: quv_apply_op p50 / ping p50 ${untitledRatio.toFixed(2)}x untitled tab, ${maximalRatio.toFixed(2)}x maximal document` +
      ` (target 1.5x); 100 clients ${untitledRun.rate.toFixed(0)} requests/s untitled tab (${untitledRun.failed} failed),` +
      ` ${maximalRun.rate.toFixed(0)} requests/s maximal document (${maximalRun.failed} failed; target 10000, none failed)`,
  );
  plain.close();
  await sdk.close();
}
