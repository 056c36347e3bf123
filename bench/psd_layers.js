// Writes a PSD of many small layers for the open benchmarks, as other programs lay
// them out: node psd_layers.js OUT.psd LAYERS (run with NODE_PATH at tests/interop's
// node_modules). Each layer holds one 4 x 4 square of one of 16 colours, so the file
// fits a palette and every layer has a picture of its own.
const fs = require('fs');
const { writePsdBuffer } = require('ag-psd');

const [out, countText] = process.argv.slice(2);
const count = Number(countText);
const side = 64;
const colour = (i) => [(i * 53) % 256, (i * 97) % 256, (i * 31) % 256, 255].map((v, k) => (k < 3 ? (v & 0xf0) | 8 : v));
const square = (rgba) => {
  const data = new Uint8ClampedArray(4 * 4 * 4);
  for (let p = 0; p < 16; p++) data.set(rgba, p * 4);
  return { width: 4, height: 4, data };
};
const children = [];
for (let i = 0; i < count; i++) {
  const cell = i % 256;
  children.push({ name: `Layer ${i + 1}`, left: (cell % 16) * 4, top: Math.floor(cell / 16) * 4, imageData: square(colour(i % 16)) });
}
const composite = { width: side, height: side, data: new Uint8ClampedArray(side * side * 4) };
fs.writeFileSync(out, writePsdBuffer({ width: side, height: side, imageData: composite, children }, { generateThumbnail: false }));
