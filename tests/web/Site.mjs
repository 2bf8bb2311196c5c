// Shared by the browser tests and the page benchmark: the site served on
// 127.0.0.1 as tools/dev.sh serve does, Debian's chromium driven headless, and
// the program's screen and files read back through the page's test hooks.
import {execFileSync, spawn} from 'node:child_process';
import {inflateSync} from 'node:zlib';
import {cpSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';

export const WIDTH = 640, HEIGHT = 480;
// The clock and seed the desktop's scripted runs start with.
export const TEST_QUERY = '?uhr=2026-06-01T10:00:00&zufall=1';

// Serves `folder` with Python's http.server on a free port of 127.0.0.1.
export async function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                   '--directory', folder, '0'],
                       {stdio: ['ignore', 'pipe', 'ignore']});
  const port = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const found = /port (\d+)/.exec(said);
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', () => reject(new Error('http.server ended: ' + said)));
  });
  return {url: `http://127.0.0.1:${port}/`, close: () => server.kill()};
}

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.DRILL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // The sandbox needs user namespaces, which a root CI or a container lacks.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
  });
}

// Opens the site in the context (a fresh browser profile) and waits until the
// program sleeps in its main menu.
export async function open(context, url, query = TEST_QUERY) {
  const page = await context.newPage();
  await page.setViewport({width: 1300, height: 1000});
  page.on('pageerror', (error) => console.log('page error:', error.message));
  await page.goto(url + query);
  await settle(page);
  return page;
}

// Waits until the program sleeps for input: with no deadline (a question, a
// list) or until the main menu's clock moves on (about a second), but not in
// a pause that ends by itself.
export async function settle(page, timeout = 15000) {
  await page.waitForFunction(() => {
    if (!window.drillTest) return false;
    const now = drillTest.sleeping();
    return now.sleeping && (now.timeout < 0 || (now.timeout >= 500 && now.timeout <= 1000));
  }, {timeout: timeout, polling: 20}).catch(async (error) => {
    const state = await page.evaluate(() => window.drillTest &&
        JSON.stringify({...drillTest.sleeping(), waits: drillTest.page.waits,
                        running: drillTest.page.running, said: document.getElementById('meldung').textContent}));
    throw new Error(error.message + ': ' + state);
  });
}

export async function key(page, name) {
  await page.focus('#bild');
  await page.keyboard.press(name);
  await settle(page);
}

export async function type(page, text) {
  for (const character of text) await key(page, character);
}

// Where the picture stands on a canvas of width × height device pixels, and
// the first device pixel of picture pixel i on a side: the desktop window's
// rule (platform/Scaling), which the tap test holds the page to.
export function fitPicture(width, height) {
  let w = width, h = height;
  if (width * HEIGHT <= height * WIDTH) h = Math.max(1, Math.floor(width * HEIGHT / WIDTH));
  else w = Math.max(1, Math.floor(height * WIDTH / HEIGHT));
  return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h};
}
export const firstOutput = (i, outputSize, pictureSize) =>
    Math.floor((i * outputSize + pictureSize - 1) / pictureSize);

// The canvas's size in device pixels and its box on the page in CSS pixels.
export async function canvasPlace(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('bild');
    const box = canvas.getBoundingClientRect();
    return {width: canvas.width, height: canvas.height, left: box.left, top: box.top,
            cssWidth: box.width, cssHeight: box.height, ratio: window.devicePixelRatio};
  });
}

// The CSS point in the middle of picture pixel (x, y), wherever the page has put it.
export async function pixelPoint(page, x, y) {
  const place = await canvasPlace(page);
  const view = fitPicture(place.width, place.height);
  const middle = (i, size, picture) =>
      (firstOutput(i, size, picture) + firstOutput(i + 1, size, picture)) / 2;
  return {x: place.left + (view.x + middle(x, view.width, WIDTH)) * place.cssWidth / place.width,
          y: place.top + (view.y + middle(y, view.height, HEIGHT)) * place.cssHeight / place.height};
}

// A left click on the picture's pixel (x, y).
export async function click(page, x, y) {
  const point = await pixelPoint(page, x, y);
  await page.mouse.click(point.x, point.y);
  await settle(page);
}

// The whole canvas as R, G, B bytes a device pixel, with its size.
export async function canvasPixels(page) {
  const got = await page.evaluate(() => {
    const canvas = document.getElementById('bild');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return {width: canvas.width, height: canvas.height, bytes: btoa(text)};
  });
  const rgba = Buffer.from(got.bytes, 'base64');
  const rgb = Buffer.alloc(got.width * got.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgba.copy(rgb, j, i, i + 3);
  return {width: got.width, height: got.height, rgb};
}

// The 640×480 picture the canvas shows, as R, G, B bytes a pixel: each
// picture pixel read at the first device pixel that shows it.
export async function canvasRgb(page) {
  const canvas = await canvasPixels(page);
  const view = fitPicture(canvas.width, canvas.height);
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let y = 0; y < HEIGHT; y++) {
    const row = view.y + firstOutput(y, view.height, HEIGHT);
    for (let x = 0; x < WIDTH; x++) {
      const column = view.x + firstOutput(x, view.width, WIDTH);
      canvas.rgb.copy(rgb, (y * WIDTH + x) * 3, (row * canvas.width + column) * 3,
                      (row * canvas.width + column) * 3 + 3);
    }
  }
  return rgb;
}

// Waits until the page's worker has stored the site and runs it.
export async function siteKept(page) {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (registration.active.state !== 'activated') {
      await new Promise((resolve) => registration.active.addEventListener('statechange', resolve));
    }
  });
}

// The data folder's files as IndexedDB holds them, name to bytes, read from
// any page of the site's origin (beside the running program too).
export async function storedFolder(page) {
  const stored = await page.evaluate(() => new Promise((resolve, reject) => {
    const opened = indexedDB.open('/daten');
    opened.onerror = () => reject(opened.error);
    opened.onsuccess = () => {
      const db = opened.result;
      const found = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(found);
        return;
      }
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(found);
          return;
        }
        const name = String(at.key);
        if (name.startsWith('/daten/drill/') && at.value.contents) {
          found[name.slice('/daten/drill/'.length)] = Array.from(at.value.contents);
        }
        at.continue();
      };
    };
  }));
  return new Map(Object.entries(stored).map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// The data folder's files, name to bytes.
export async function files(page) {
  const list = await page.evaluate(() => drillTest.files());
  return new Map(list.map((file) => [file.name, Buffer.from(file.bytes)]));
}

// The R, G, B bytes of a palette PNG as the desktop's screen shots write it.
export function pngRgb(path) {
  const png = readFileSync(path);
  let at = 8, width = 0, height = 0, depth = 0, palette = null;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      if (body[9] !== 3) throw new Error(path + ': not a palette PNG');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil(width * depth / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; x++) {
      const a = x > 0 ? out[x - 1] : 0, b = up[x], c = x > 0 ? up[x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = (line[x] + predicted) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  const perByte = 8 / depth, mask = (1 << depth) - 1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const index = (byte >> (8 - depth * (x % perByte + 1))) & mask;
      palette.copy(rgb, (y * width + x) * 3, index * 3, index * 3 + 3);
    }
  }
  return rgb;
}

// Colour 0 of a palette PNG's palette as "RRGGBB": the colour of the frame
// around the picture in a window.
export function pngColourZero(path) {
  const png = readFileSync(path);
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at)) {
    if (png.toString('latin1', at + 4, at + 8) === 'PLTE') {
      return png.subarray(at + 8, at + 11).toString('hex');
    }
  }
  throw new Error(path + ': no palette');
}

// How many pixels differ between two R, G, B pictures.
export function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
  }
  return count;
}

// The desktop program, headless, on a fresh copy of the course in work/name,
// from the page's test start (10:00:00 on 1.6.2026, seed 1) and with the same
// keys. Returns its data folder.
export function runDesktop(tool, course, work, name, script) {
  const data = join(work, name);
  cpSync(course, data, {recursive: true});
  execFileSync(tool, ['--data', data, '--out', work, '--time', '10:00:00', '--date', '01.06.2026',
                      '--seed', '1', '-'], {input: script});
  return data;
}
