// Writes PSD files with ag-psd, the way other programs lay them out, for the PSD
// import tests: node psd_fixtures.js OUT_DIR
const fs = require('fs');
const path = require('path');
const { writePsdBuffer } = require('ag-psd');

const out = process.argv[2];

// width x height of one RGBA colour, optionally only where keep(x, y) holds.
const image = (width, height, rgba, keep = () => true) => {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (keep(x, y)) data.set(rgba, (y * width + x) * 4);
    }
  }
  return { width, height, data };
};
const layer = (name, width, height, rgba, extra = {}) => ({
  name, left: 0, top: 0, imageData: image(width, height, rgba), ...extra,
});
const write = (file, psd) => fs.writeFileSync(path.join(out, file), writePsdBuffer(psd, { generateThumbnail: false }));

write('layers.psd', {
  width: 6, height: 4,
  imageData: image(6, 4, [255, 0, 0, 255]),
  children: [
    layer('Back', 6, 4, [255, 0, 0, 255], { opacity: 0.5, layerColor: 'green' }),
    {
      name: 'Folder', opened: false,
      children: [
        layer('Inner', 2, 2, [0, 0, 255, 255], { left: 1, top: 1 }),
        layer('Clip', 6, 4, [0, 255, 0, 255], { clipping: true }),
        layer('Off', 6, 4, [9, 9, 9, 255], { hidden: true }),
      ],
    },
    layer('Multiply', 1, 1, [0, 255, 0, 255], { blendMode: 'multiply', left: 5, top: 3 }),
    {
      name: 'Masked', clipping: true,
      // Columns 0..2 are masked out; beyond the mask's rectangle its default keeps all.
      mask: { left: 0, top: 0, right: 3, bottom: 4, defaultColor: 255, imageData: image(3, 4, [0, 0, 0, 255]) },
      children: [layer('White', 6, 4, [255, 255, 255, 255])],
    },
  ],
});

write('anim.psd', {
  width: 4, height: 1,
  imageData: image(4, 1, [0, 0, 0, 255]),
  imageResources: {
    animations: {
      frames: [{ id: 11, delay: 0.1 }, { id: 12, delay: 0.2 }, { id: 13, delay: 0.3 }],
      animations: [{ id: 1, frames: [11, 12, 13], activeFrame: 0 }],
    },
  },
  children: [
    layer('A', 1, 1, [255, 0, 0, 255], { animationFrames: [{ frames: [11], enable: true }, { frames: [12, 13], enable: false }] }),
    layer('B', 1, 1, [0, 0, 255, 255], { left: 1, animationFrames: [{ frames: [11, 13], enable: false }, { frames: [12], enable: true }] }),
    layer('Hop', 1, 1, [0, 255, 0, 255], {
      left: 2,
      animationFrames: [{ frames: [11], enable: true }, { frames: [12], opacity: 0.5 }, { frames: [13], offset: { x: 1, y: 0 } }],
    }),
  ],
});
