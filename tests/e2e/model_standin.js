// A stand-in model service for the agent programs, on 127.0.0.1 and an unused port,
// which it prints on its first line. It speaks just enough of Anthropic's Messages API
// (for Claude Code) and OpenAI's Responses API (for Codex), streamed, to play one turn:
// the first request asks for the document's description, the next draws a pixel on its
// first layer through the editor's tool, and the last answers with a short text. The
// tool names each request offered are appended to the file named by STANDIN_TOOLS_LOG.
// node model_standin.js
'use strict';
const http = require('http');
const fs = require('fs');

const toolsLog = process.env.STANDIN_TOOLS_LOG || '';

function logTools(api, names) {
  if (toolsLog) fs.appendFileSync(toolsLog, JSON.stringify({ api, tools: names }) + '\n');
}

// The first layer id found under a "layers" array anywhere in a value.
function firstLayerId(value) {
  if (Array.isArray(value)) {
    for (const v of value) {
      const id = firstLayerId(v);
      if (id) return id;
    }
    return null;
  }
  if (value && typeof value === 'object') {
    if (Array.isArray(value.layers)) {
      for (const layer of value.layers) if (layer && typeof layer.id === 'string' && layer.type !== 'group') return layer.id;
    }
    for (const v of Object.values(value)) {
      const id = firstLayerId(v);
      if (id) return id;
    }
  }
  return null;
}

// Tool results arrive as text (JSON inside), or as blocks holding such text.
function resultText(content) {
  if (typeof content === 'string') return content;
  if (Array.isArray(content)) return content.map((b) => (typeof b === 'string' ? b : b.text || resultText(b.content) || '')).join('');
  if (content && typeof content === 'object') return content.text || resultText(content.content) || '';
  return '';
}

function layerIdIn(text) {
  try {
    return firstLayerId(JSON.parse(text));
  } catch (_) {
    const m = /"layers"\s*:\s*\[\s*\{[^}]*?"id"\s*:\s*"([^"]+)"/.exec(text);
    return m ? m[1] : null;
  }
}

const drawInput = (layerId) => ({ op: { op: 'drawPixels', layerId, pixels: [{ x: 1, y: 1, color: '#ff0000' }], palette: 'add' } });

// What to do next, from the last tool result of the conversation: describe, draw, or speak.
function nextStep(lastTool, lastResult) {
  if (!lastTool) return { kind: 'tool', tool: 'quv_describe', input: {} };
  if (/quv_describe$/.test(lastTool)) {
    const layerId = layerIdIn(lastResult);
    if (layerId) return { kind: 'tool', tool: 'quv_apply_op', input: drawInput(layerId) };
    return { kind: 'text', text: 'I could not find a layer to draw on.' };
  }
  return { kind: 'text', text: 'Drew a red pixel at (1, 1).' };
}

function sse(res, events) {
  res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache', connection: 'close' });
  for (const [event, data] of events) res.write(`event: ${event}\ndata: ${JSON.stringify(data)}\n\n`);
  res.end();
}

let serial = 0;

// ---- Anthropic Messages --------------------------------------------------------------

function anthropic(body, res) {
  const tools = (body.tools || []).map((t) => t.name);
  logTools('anthropic', tools);
  // The last turn's tool call and its result, if the last message holds one.
  let lastTool = null;
  let lastResult = '';
  const messages = body.messages || [];
  const last = messages[messages.length - 1];
  const blocks = last && Array.isArray(last.content) ? last.content : [];
  const result = blocks.find((b) => b.type === 'tool_result');
  if (result) {
    for (const m of messages)
      for (const b of Array.isArray(m.content) ? m.content : [])
        if (b.type === 'tool_use' && b.id === result.tool_use_id) lastTool = b.name;
    lastResult = resultText(result.content);
  }
  let step = nextStep(lastTool, lastResult);
  const full = (name) => tools.find((t) => t === name || t.endsWith('__' + name));
  if (step.kind === 'tool' && !full(step.tool)) step = { kind: 'text', text: 'The editor tools are not offered.' };
  const id = `msg_standin_${++serial}`;
  const usage = { input_tokens: 10, output_tokens: 5 };
  const message = { id, type: 'message', role: 'assistant', model: body.model || 'claude-standin', content: [],
                    stop_reason: null, stop_sequence: null, usage };
  const block = step.kind === 'tool'
    ? { type: 'tool_use', id: `toolu_standin_${serial}`, name: full(step.tool), input: step.input }
    : { type: 'text', text: step.text };
  if (!body.stream) {
    message.content = [block];
    message.stop_reason = step.kind === 'tool' ? 'tool_use' : 'end_turn';
    res.writeHead(200, { 'content-type': 'application/json' });
    return res.end(JSON.stringify(message));
  }
  const events = [['message_start', { type: 'message_start', message }]];
  if (step.kind === 'tool') {
    events.push(['content_block_start', { type: 'content_block_start', index: 0, content_block: { ...block, input: {} } }]);
    events.push(['content_block_delta', { type: 'content_block_delta', index: 0,
                                          delta: { type: 'input_json_delta', partial_json: JSON.stringify(step.input) } }]);
  } else {
    events.push(['content_block_start', { type: 'content_block_start', index: 0, content_block: { type: 'text', text: '' } }]);
    events.push(['content_block_delta', { type: 'content_block_delta', index: 0, delta: { type: 'text_delta', text: step.text } }]);
  }
  events.push(['content_block_stop', { type: 'content_block_stop', index: 0 }]);
  events.push(['message_delta', { type: 'message_delta', delta: { stop_reason: step.kind === 'tool' ? 'tool_use' : 'end_turn',
                                                                  stop_sequence: null }, usage: { output_tokens: 5 } }]);
  events.push(['message_stop', { type: 'message_stop' }]);
  sse(res, events);
}

// ---- OpenAI Responses -----------------------------------------------------------------

function responses(body, res) {
  // Tools come plain or grouped in namespaces (the MCP servers' tools are).
  const offered = [];
  for (const t of body.tools || []) {
    if (Array.isArray(t.tools)) for (const inner of t.tools) offered.push({ name: inner.name, namespace: t.name });
    else offered.push({ name: t.name || t.type });
  }
  logTools('responses', offered.map((t) => (t.namespace ? `${t.namespace}/${t.name}` : t.name)));
  const input = Array.isArray(body.input) ? body.input : [];
  let lastTool = null;
  let lastResult = '';
  const lastOutput = [...input].reverse().find((i) => i.type === 'function_call_output');
  const lastUserAt = input.map((i) => i.role === 'user').lastIndexOf(true);
  if (lastOutput && input.indexOf(lastOutput) > lastUserAt) {
    const call = input.find((i) => i.type === 'function_call' && i.call_id === lastOutput.call_id);
    lastTool = call ? call.name : null;
    lastResult = typeof lastOutput.output === 'string' ? lastOutput.output : resultText(lastOutput.output);
  }
  let step = nextStep(lastTool, lastResult);
  const full = (name) => offered.find((t) => t.name === name || t.name.endsWith('__' + name));
  if (step.kind === 'tool' && !full(step.tool)) step = { kind: 'text', text: 'The editor tools are not offered.' };
  const id = `resp_standin_${++serial}`;
  const item = step.kind === 'tool'
    ? { type: 'function_call', id: `fc_${serial}`, call_id: `call_${serial}`, ...full(step.tool),
        arguments: JSON.stringify(step.input) }
    : { type: 'message', id: `msg_${serial}`, role: 'assistant', content: [{ type: 'output_text', text: step.text, annotations: [] }] };
  const events = [['response.created', { type: 'response.created', response: { id } }],
                  ['response.output_item.added', { type: 'response.output_item.added', output_index: 0, item }]];
  if (step.kind === 'text')
    events.push(['response.output_text.delta', { type: 'response.output_text.delta', item_id: item.id, output_index: 0,
                                                 content_index: 0, delta: step.text }]);
  events.push(['response.output_item.done', { type: 'response.output_item.done', output_index: 0, item }]);
  events.push(['response.completed', { type: 'response.completed',
                                       response: { id, usage: { input_tokens: 10, input_tokens_details: null, output_tokens: 5,
                                                                output_tokens_details: null, total_tokens: 15 } } }]);
  sse(res, events);
}

const server = http.createServer((req, res) => {
  let text = '';
  req.on('data', (chunk) => { text += chunk; });
  req.on('end', () => {
    let body = {};
    try { body = text ? JSON.parse(text) : {}; } catch (_) { body = {}; }
    const path = req.url.split('?')[0];
    if (req.method === 'POST' && /\/v1\/messages$/.test(path)) return anthropic(body, res);
    if (req.method === 'POST' && /\/v1\/messages\/count_tokens$/.test(path)) {
      res.writeHead(200, { 'content-type': 'application/json' });
      return res.end(JSON.stringify({ input_tokens: 10 }));
    }
    if (req.method === 'POST' && /\/responses$/.test(path)) return responses(body, res);
    if (req.method === 'GET' && /\/models$/.test(path)) {
      res.writeHead(200, { 'content-type': 'application/json' });
      return res.end(JSON.stringify({ data: [], models: [] }));
    }
    res.writeHead(404, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ error: { type: 'not_found', message: `no ${req.method} ${path} here` } }));
  });
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});
