// The browsers' PNG screenshots as the tests read them, with nothing but
// node:zlib: decoded to { width, height, data } with RGBA bytes, and the few
// ways the tests look at such an image.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// Channels by colour type: greyscale, RGB, greyscale with alpha, RGBA.
const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Decodes an 8-bit greyscale, RGB, greyscale-with-alpha or RGBA PNG without
// interlacing (what the browsers and their drivers write) to RGBA; throws on
// anything else.
export function decodePng(buffer) {
  if (!buffer.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let at = 8;
  let header = null;
  const idat = [];
  for (;;) {
    if (at + 8 > buffer.length) throw new Error('PNG file ends before IEND');
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colourType: body[9],
        interlace: body[12],
      };
    } else if (type === 'PLTE') {
      throw new Error('palette PNG files are not read here');
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
  }
  if (!header) throw new Error('PNG file without IHDR');
  const { width, height, depth, colourType, interlace } = header;
  const channels = CHANNELS[colourType];
  if (depth !== 8 || !channels || interlace !== 0) {
    throw new Error(`PNG depth ${depth}, colour type ${colourType}, interlace ${interlace} not read here`);
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG image data too short');
  const data = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          line[i] = (line[i] + a) & 0xff;
          break;
        case 2:
          line[i] = (line[i] + b) & 0xff;
          break;
        case 3:
          line[i] = (line[i] + ((a + b) >> 1)) & 0xff;
          break;
        case 4:
          line[i] = (line[i] + paeth(a, b, c)) & 0xff;
          break;
        default:
          throw new Error(`PNG filter ${filter} on row ${y}`);
      }
    }
    for (let x = 0; x < width; x++) {
      const from = x * channels;
      const to = (y * width + x) * 4;
      const grey = channels < 3;
      data[to] = line[from];
      data[to + 1] = grey ? line[from] : line[from + 1];
      data[to + 2] = grey ? line[from] : line[from + 2];
      data[to + 3] = channels === 4 ? line[from + 3] : channels === 2 ? line[from + 1] : 255;
    }
    previous = line;
  }
  return { width, height, data };
}

// The colour [r, g, b] of the pixel (x, y).
export function rgb(image, x, y) {
  const i = (y * image.width + x) * 4;
  return [image.data[i], image.data[i + 1], image.data[i + 2]];
}

export function countColour(image, colour) {
  let n = 0;
  for (let i = 0; i < image.data.length; i += 4) {
    if (image.data[i] === colour[0] && image.data[i + 1] === colour[1] && image.data[i + 2] === colour[2])
      n++;
  }
  return n;
}

// The number of pixels whose colour differs between two images of one size.
export function differingPixels(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let n = 0;
  for (let i = 0; i < a.width * a.height * 4; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) n++;
  }
  return n;
}

// Where two images of one size differ, in words, for a failure's message.
export function describeDifference(a, b) {
  const at = [];
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (rgb(a, x, y).join() !== rgb(b, x, y).join()) at.push([x, y]);
    }
  }
  if (!at.length) return 'no difference';
  const xs = at.map(([x]) => x);
  const ys = at.map(([, y]) => y);
  const [x, y] = at[0];
  return (
    `${at.length} pixels within x ${Math.min(...xs)}..${Math.max(...xs)}, y ${Math.min(...ys)}..${Math.max(...ys)}; ` +
    `first at ${x}, ${y}: ${rgb(a, x, y)} -> ${rgb(b, x, y)}`
  );
}
