// A school copies a new site with a later edition of the course over the old
// one: the browser takes the new site whole (stored at the next visit, even
// from a server that lets browsers keep every file for a day, and taken at
// the start after it), the stored progress is migrated to the new course and
// the trainee told, and a tab closed during it leaves the store holding the
// old course or the new one, each with its progress.
//   node --test update_test.mjs   with DRILL_SITE (build-web/site) and DRILL_WORK (a scratch folder)
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {createServer} from 'node:http';
import {cpSync, mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {gunzipSync, gzipSync} from 'node:zlib';
import {files, key, launch, settle, storedFolder, TEST_QUERY} from './Site.mjs';

const SITE = process.env.DRILL_SITE;
const WORK = join(process.env.DRILL_WORK, 'update');
const SERVED = join(WORK, 'served');
// The bundled edition with every digit a 9 (2027-01-04 becomes 9999-99-99).
let NEW_EDITION = '';

let server, url, browser;

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.txt': 'text/plain', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.json': 'application/json'};

// Every file may be kept by the browser for a day, as many school servers
// allow: only a page that asks past the cache sees a new site at all.
function serveCached(folder) {
  return new Promise((resolve) => {
    const http = createServer((request, response) => {
      const path = new URL(request.url, 'http://x').pathname;
      const name = path === '/' ? 'index.html' : path.slice(1);
      // An empty page of the site's origin, to read its store without the program.
      if (name === 'leer') {
        response.writeHead(200, {'Content-Type': 'text/html'});
        response.end('<!DOCTYPE html><title>leer</title>');
        return;
      }
      try {
        const bytes = readFileSync(join(folder, name));
        response.writeHead(200, {'Content-Type': TYPES[extname(name)] || 'application/octet-stream',
                                 'Cache-Control': 'max-age=86400'});
        response.end(bytes);
      } catch (error) {
        response.writeHead(404);
        response.end();
      }
    });
    http.listen(0, '127.0.0.1', () => resolve(http));
  });
}

// The site of a later edition, as a new build of it is: the course's kurs.txt
// names the later edition and the first question is worded anew (both in
// place, so the program that reads them stays the same), the course's list
// holds the new kurs.txt, and the site's worker has a new version.
function writeNewSite(folder) {
  cpSync(SITE, folder, {recursive: true});
  const data = gunzipSync(readFileSync(join(folder, 'drill.data')));
  const list = JSON.parse(readFileSync(join(folder, 'kurs.json'), 'utf8'));
  const offsets = new Map();
  let at = 0;
  for (const [name, size] of list.dateien) {
    offsets.set(name, at);
    at += size;
  }
  assert.ok(offsets.has('frage.asc') && offsets.has('kurs.txt'), 'the site packs the course');
  // Each digit of the edition a 9: later than it, and as long.
  const course = offsets.get('kurs.txt');
  const edition = data.indexOf('\r\nFassung: ', course) + 2;
  assert.ok(edition >= course + 2, 'the course names its edition');
  const end = data.indexOf('\r\n', edition);
  NEW_EDITION = data.toString('latin1', edition, end).replace(/[0-9]/g, '9');
  data.write(NEW_EDITION, edition, 'latin1');
  data.write('NEU: ', offsets.get('frage.asc') + 12, 'latin1');
  writeFileSync(join(folder, 'drill.data'), gzipSync(data));
  const size = list.dateien.find(([name]) => name === 'kurs.txt')[1];
  list.kurs = data.subarray(course, course + size).toString('hex');
  writeFileSync(join(folder, 'kurs.json'), JSON.stringify(list));
  const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
  writeFileSync(join(folder, 'sw.js'),
                worker.replace(/const VERSION = '([^']*)'/, 'const VERSION = \'$1-neu\''));
}

// Puts the site in `from` in the place of the served one, file by file.
function publish(from) {
  cpSync(from, SERVED, {recursive: true});
}

// The files IndexedDB holds for the data folder, read without running the program.
async function storedFiles(context) {
  const page = await context.newPage();
  await page.goto(url + 'leer');
  const stored = await storedFolder(page);
  await page.close();
  return stored;
}

async function openPage(context) {
  const page = await context.newPage();
  await page.setViewport({width: 1300, height: 1000});
  await page.goto(url + TEST_QUERY);
  await settle(page);
  return page;
}

// Until the page's site is kept by its worker (`waiting`: a new site stored
// beside the running one).
function siteStored(page, waiting) {
  return page.waitForFunction(async (newer) => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!registration && !!(newer ? registration.waiting : registration.active);
  }, {polling: 100, timeout: 20000}, waiting);
}

// The visit after the new site was copied up: the old site runs while the
// new one is stored whole; the start after it takes the new one.
async function storeNewSite(context) {
  publish(NEW);
  const page = await openPage(context);
  await siteStored(page, true);
  await page.close();
}

// A lesson quiz with one answer, saved with Quit, and "Beenden": progress in
// stat.dat and stand.lek, the chosen lesson's star in lektion.dat, timer.log.
async function practise(page) {
  for (const name of ['a', 'l', 'h', 'o', 'a', 'o', 'w', 'q']) await key(page, name);
  await page.focus('#bild');
  await page.keyboard.press('b');
  await page.waitForFunction(() => !drillTest.page.running, {polling: 20});
}

const OLD = join(WORK, 'alt'), NEW = join(WORK, 'neu');

before(async () => {
  rmSync(WORK, {recursive: true, force: true});
  mkdirSync(WORK, {recursive: true});
  cpSync(SITE, OLD, {recursive: true});
  writeNewSite(NEW);
  cpSync(OLD, SERVED, {recursive: true});
  server = await serveCached(SERVED);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('a new site of a later edition reaches a browser that keeps every file, and the stored ' +
     'progress follows its questions into it', async () => {
  publish(OLD);
  const context = await browser.createBrowserContext();
  let page = await openPage(context);
  await siteStored(page, false);
  const plain = await page.evaluate(() => drillTest.page.firstWait - drillTest.page.startedAt);
  console.log(`the first visit waited first after ${Math.round(plain)} ms`);
  await practise(page);
  const practised = await files(page);
  await page.close();

  await storeNewSite(context);
  page = await openPage(context);
  const now = await files(page);
  // For the record, not a goal of the test: the migrating start's time to its first wait.
  const started = await page.evaluate(() => drillTest.page.firstWait - drillTest.page.startedAt);
  console.log(`the start that migrated waited first after ${Math.round(started)} ms`);
  assert.match(now.get('kurs.txt').toString('latin1'), new RegExp(NEW_EDITION));
  assert.ok(now.get('frage.asc').includes(Buffer.from('NEU: ', 'latin1')), 'the new questions');
  // Every question kept its number, so every count stands where it stood.
  for (const name of ['stat.dat', 'stand.lek', 'stand.the', 'stand.kpx', 'lektion.dat']) {
    assert.ok(now.get(name).equals(practised.get(name)), name);
  }
  // The panel stands over the main menu and is marked shown in the store.
  assert.equal(now.get('aktualisiert.txt').toString('latin1'),
               NEW_EDITION + '\r\ngeaendert: 1\r\nneu: 0\r\nentfallen: 0\r\ngezeigt: ja\r\n');
  const stored = await storedFiles(context);
  assert.ok(stored.get('kurs.txt').equals(now.get('kurs.txt')));
  await page.close();
  await context.close();
});

test('a tab closed while the start migrates leaves the store with the old course or the new one, ' +
     'each with its progress', async () => {
  for (const delay of [0, 50, 150, 400, 1000]) {
    publish(OLD);
    const context = await browser.createBrowserContext();
    let page = await openPage(context);
    await siteStored(page, false);
    await practise(page);
    await page.close();
    // The visit that stores the new site runs the old one (and its close logs its time).
    await storeNewSite(context);
    const old = await storedFiles(context);
    assert.ok(!old.get('kurs.txt').toString('latin1').includes(NEW_EDITION), 'still the old course');

    page = await context.newPage();
    const crashed = new Promise((resolve) => page.once('error', resolve));
    page.goto(url + TEST_QUERY).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, delay));
    // A renderer caught in the worker's reload may never say it crashed: then
    // the tab is closed, the other way a start ends in the middle.
    const session = await page.createCDPSession().catch(() => null);
    if (session) session.send('Page.crash').catch(() => {});
    const gone = await Promise.race([crashed.then(() => true),
                                     new Promise((resolve) => setTimeout(resolve, 5000, false))]);
    if (!gone) await page.close().catch(() => {});
    const left = await storedFiles(context);
    const isNew = left.get('kurs.txt').toString('latin1').includes(NEW_EDITION);
    console.log(`${gone ? 'crashed' : 'closed'} after ${delay} ms: the store holds the ` +
                `${isNew ? 'new' : 'old'} course`);
    for (const name of ['stat.dat', 'stand.lek', 'lektion.dat']) {
      assert.ok(left.get(name).equals(old.get(name)), `${name} after ${delay} ms`);
    }
    // A closed tab ends its run, which logs its time after the old lines.
    const time = left.get('timer.log');
    assert.ok(time.subarray(0, old.get('timer.log').length).equals(old.get('timer.log')),
              `timer.log after ${delay} ms`);
    if (isNew) {
      assert.ok(left.get('frage.asc').includes(Buffer.from('NEU: ', 'latin1')), `${delay} ms`);
      assert.ok(left.has('aktualisiert.txt'), `${delay} ms`);
    } else {
      assert.ok(left.get('frage.asc').equals(old.get('frage.asc')), `${delay} ms`);
      assert.ok(left.get('kurs.txt').equals(old.get('kurs.txt')), `${delay} ms`);
      assert.ok(!left.has('aktualisiert.txt'), `${delay} ms`);
    }
    // The next visit finds it either way and ends on the new course.
    page = await openPage(context);
    assert.match((await files(page)).get('kurs.txt').toString('latin1'), new RegExp(NEW_EDITION));
    await context.close();
  }
});
