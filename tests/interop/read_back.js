// Reads our PSD and Aseprite files back with npm readers and checks what we wrote.
const fs = require('fs');
const path = require('path');
const { readPsd } = require('ag-psd');
const Aseprite = require('ase-parser');

const dir = process.argv[2];
const fail = (what) => { console.error('read_back: ' + what); process.exit(1); };

const psd = readPsd(fs.readFileSync(path.join(dir, 'doc.psd')), {
  skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true,
});
if (psd.width !== 8 || psd.height !== 12) fail(`PSD size ${psd.width}x${psd.height}`);
const names = (psd.children || []).map((l) => l.name);
for (const want of ['Body', 'Shade']) if (!names.includes(want)) fail(`PSD layers ${JSON.stringify(names)}`);
const shade = psd.children.find((l) => l.name === 'Shade');
if (Math.abs(shade.opacity - 0.5) > 0.01) fail(`PSD opacity ${shade.opacity}`);

const ase = new Aseprite(fs.readFileSync(path.join(dir, 'doc.aseprite')), 'doc.aseprite');
ase.parse();
if (ase.numFrames !== 3) fail(`Aseprite frames ${ase.numFrames}`);
if (ase.width !== 8 || ase.height !== 12) fail(`Aseprite size ${ase.width}x${ase.height}`);
const layers = ase.layers.map((l) => l.name);
for (const want of ['Body', 'Shade']) if (!layers.includes(want)) fail(`Aseprite layers ${JSON.stringify(layers)}`);
const durations = ase.frames.map((f) => f.frameDuration);
if (JSON.stringify(durations) !== '[100,150,200]') fail(`Aseprite durations ${durations}`);
if (!ase.tags.some((t) => t.name === 'walk')) fail('Aseprite tag walk missing');
console.log('read_back: PSD and Aseprite files read back as written');
