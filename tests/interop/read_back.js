// Reads our PSD and Aseprite files back with npm readers and checks them against the
// facts of the sample document that export_samples wrote beside them (sample.json).
const fs = require('fs');
const path = require('path');
const { readPsd } = require('ag-psd');
const Aseprite = require('ase-parser');

const dir = process.argv[2];
const fail = (what) => { console.error('read_back: ' + what); process.exit(1); };
const same = (got, want, what) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    fail(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
};

const sample = JSON.parse(fs.readFileSync(path.join(dir, 'sample.json'), 'utf8'));
const frameIds = sample.durationsMs.map((_, i) => i + 1);
// Per layer, its distinct images in first-use order.
const distinct = (images) => [...new Set(images.filter((id) => id !== null))];

// ---- PSD: layer tree, per-layer frame visibility, animation resource ----------------

const psd = readPsd(fs.readFileSync(path.join(dir, 'doc.psd')), {
  skipLayerImageData: true, skipCompositeImageData: true, skipThumbnail: true,
});
same([psd.width, psd.height], [sample.width, sample.height], 'PSD size');

const anim = (psd.imageResources || {}).animations;
if (!anim) fail('PSD has no frame animation');
same(anim.frames.map((f) => f.id), frameIds, 'PSD frame ids');
same(anim.frames.map((f) => f.delay), sample.durationsMs.map((ms) => Math.round(ms / 10) / 100), 'PSD delays');
same(anim.animations.length, 1, 'PSD animation count');
same(anim.animations[0].frames, frameIds, 'PSD animation frames');
same(anim.animations[0].activeFrame, sample.chosenFrame, 'PSD active frame');

const visibility = (layer) => (layer.animationFrames || []).map((f) => [f.frames, f.enable]);
const enabledOn = (shown) => shown.map((on, i) => [[i + 1], on]);

same((psd.children || []).map((l) => l.name), sample.layers.map((l) => l.name), 'PSD layers');
sample.layers.forEach((want, i) => {
  const got = psd.children[i];
  const images = distinct(want.images);
  if (Math.abs(got.opacity - want.opacity) > 0.01) fail(`PSD opacity of ${want.name}: ${got.opacity}`);
  if (images.length < 2) {
    if (got.children) fail(`PSD ${want.name} is a group`);
    same(visibility(got), enabledOn(want.images.map((id) => id !== null)), `PSD frames of ${want.name}`);
    return;
  }
  // A layer showing several images is a closed group with one child per image.
  if (!got.children || got.opened) fail(`PSD ${want.name} is not a closed group`);
  same(visibility(got), enabledOn(want.images.map(() => true)), `PSD frames of group ${want.name}`);
  same(got.children.map((c) => c.name), images.map((_, k) => `${want.name} ${k + 1}`), `PSD children of ${want.name}`);
  images.forEach((image, k) => {
    const child = got.children[k];
    same(visibility(child), enabledOn(want.images.map((id) => id === image)), `PSD frames of ${child.name}`);
    same(!!child.hidden, want.images[0] !== image, `PSD hidden ${child.name}`);
  });
});

// Layer ids run 1, 2, 3, ... depth-first, each group before its children.
const ids = [];
const walk = (layers) => layers.forEach((l) => { ids.push(l.id); walk(l.children || []); });
walk(psd.children);
same(ids, ids.map((_, i) => i + 1), 'PSD layer ids');

// ---- Aseprite: frames, layers, palette, cels and their links ---------------------------

const ase = new Aseprite(fs.readFileSync(path.join(dir, 'doc.aseprite')), 'doc.aseprite');
ase.parse();
same([ase.width, ase.height, ase.colorDepth], [sample.width, sample.height, 8], 'Aseprite size and depth');
same(ase.frames.map((f) => f.frameDuration), sample.durationsMs.map(Math.round), 'Aseprite durations');
same(ase.layers.map((l) => [l.name, l.type, l.opacity]),
  sample.layers.map((l) => [l.name, 0, Math.round(l.opacity * 255)]), 'Aseprite layers');

const rgba = (c) => [c >>> 24, (c >>> 16) & 255, (c >>> 8) & 255, c & 255];
same(ase.numColors, sample.palette.length, 'Aseprite colour count');
same(ase.palette.colors.map((c) => [c.red, c.green, c.blue, c.alpha]), sample.palette.map(rgba), 'Aseprite palette');

// Each image is written once, where it first shows; later frames link to that frame.
sample.layers.forEach((want, li) => {
  const firstShown = {};
  want.images.forEach((image, fi) => {
    const cel = ase.frames[fi].cels.find((c) => c.layerIndex === li);
    const what = `Aseprite cel of ${want.name} at frame ${fi}`;
    if (image === null) { if (cel) fail(`${what} should be empty`); return; }
    if (!cel) fail(`${what} is missing`);
    if (image in firstShown) {
      same([cel.celType, cel.link], [1, firstShown[image]], what);
    } else {
      firstShown[image] = fi;
      same(cel.celType, 2, what);
    }
    if (!cel.rawCelData || cel.rawCelData.length !== cel.w * cel.h) fail(`${what} has no pixels`);
  });
});
if (!ase.tags.some((t) => t.name === 'walk')) fail('Aseprite tag walk missing');

console.log('read_back: PSD and Aseprite files read back as written');
