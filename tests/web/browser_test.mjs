// The site in headless chromium: the same screen as the desktop program, a quiz
// answered with keys and with clicks, the progress kept across a reload and a
// closed tab, and "Lernstand sichern" / "laden" between two browser profiles.
//   node --test browser_test.mjs   with DRILL_SITE (build-web/site), DRILL_SCRIPT_TOOL
//   (build/tools/drill-script), DRILL_COURSE (the built course) and DRILL_WORK (a scratch folder)
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {canvasRgb, click, differingPixels, files, key, launch, open, pixelPoint, pngRgb, serve,
        settle, siteKept, storedFolder, type} from './Site.mjs';
import {runDesktop} from './Site.mjs';

const SITE = process.env.DRILL_SITE;
const SCRIPT_TOOL = process.env.DRILL_SCRIPT_TOOL;
const COURSE = process.env.DRILL_COURSE;
const WORK = process.env.DRILL_WORK;

let server, browser;

before(async () => {
  rmSync(WORK, {recursive: true, force: true});
  mkdirSync(WORK, {recursive: true});
  server = await serve(SITE);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const desktop = (name, script) => runDesktop(SCRIPT_TOOL, COURSE, WORK, name, script);

function folderBytes(folder) {
  return new Map(readdirSync(folder).sort().map((name) => [name, readFileSync(join(folder, name))]));
}

// The lesson quiz on the first lesson: quiz menu, lessons, add the first, OK.
async function startLessonQuiz(page) {
  await key(page, 'a');
  await key(page, 'l');
  await key(page, 'h');
  await key(page, 'o');
}

const LESSON_QUIZ = 'wait 1\nkey a\nwait 1\nkey l\nwait 1\nkey h\nwait 1\nkey o\nwait 1\n';

test('the main menu shows the desktop program\'s pixels, and the first visit copies the course',
     async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context, server.url);
  desktop('menu', 'wait 0.5\nshot menu\n');
  const want = pngRgb(join(WORK, 'menu.png'));
  assert.equal(differingPixels(await canvasRgb(page), want), 0);
  const copied = await files(page);
  for (const [name, bytes] of folderBytes(COURSE)) {
    assert.ok(copied.get(name) && copied.get(name).equals(bytes), name);
  }
  await context.close();
});

test('a quiz answered with keys and with clicks is saved as the desktop saves it, and a reload ' +
     'keeps it', async () => {
  const context = await browser.createBrowserContext();
  let page = await open(context, server.url);
  await startLessonQuiz(page);
  // The first question with keys: answer a, OK; the praise stands until a key.
  await key(page, 'a');
  await key(page, 'o');
  await key(page, 'w');
  // The second with clicks: the answer row of "b", then OK at the bottom.
  await click(page, 20, 352);
  await click(page, 50, 440);
  await key(page, 'w');
  await key(page, 'q');
  // Beenden: the end of the run writes the lesson marks and the time log too.
  await page.keyboard.press('b');
  await page.waitForFunction(() => !drillTest.page.running);
  const saved = await files(page);
  const data = desktop('quiz', LESSON_QUIZ + 'key a\nwait 1\nkey o\nwait 3\nkey w\nwait 1\n' +
                                'click 20 352\nwait 1\nclick 50 440\nwait 3\nkey w\nwait 1\n' +
                                'key q\nwait 1\nkey b\n');
  const want = folderBytes(data);
  assert.deepEqual([...saved.keys()], [...want.keys()]);
  for (const [name, bytes] of want) {
    // The time log counts the run's real seconds.
    if (name === 'timer.log') continue;
    assert.ok(saved.get(name).equals(bytes), name + ' as the desktop wrote it');
  }
  assert.ok(!saved.get('stat.dat').equals(folderBytes(COURSE).get('stat.dat')), 'answers counted');
  // The reload reads the store at the page's start: every file as saved, each
  // with its stored time, so that the next save writes back only what it
  // changed (the store's writes are counted from here).
  await page.evaluateOnNewDocument(() => {
    window.drillPuts = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(value, key) {
      window.drillPuts.push(String(key));
      return put.apply(this, arguments);
    };
  });
  await page.reload();
  await settle(page);
  const reloaded = await files(page);
  assert.deepEqual([...reloaded.keys()], [...saved.keys()]);
  for (const [name, bytes] of saved) assert.ok(reloaded.get(name).equals(bytes), name + ' after the reload');
  await startLessonQuiz(page);
  await key(page, 'a');
  await key(page, 'o');
  await key(page, 'w');
  await key(page, 'q');
  const written = new Set(await page.evaluate(() => window.drillPuts));
  assert.ok(written.has('/daten/drill/stat.dat'), 'the answer stored');
  for (const name of ['frage.asc', 'erlaeut.asc', 'kurs.txt', 'lektion.0']) {
    assert.ok(!written.has('/daten/drill/' + name), name + ' is not written again');
  }
  await context.close();
});

// How often the page fetched the course (drill.data) since it began.
const courseFetches = (page) => page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => new URL(entry.name).pathname.endsWith('/drill.data')).length);

test('a start takes the course only when the stored folder needs it, and a course file missing ' +
     'from the store is copied back', async () => {
  const context = await browser.createBrowserContext();
  let page = await open(context, server.url);
  assert.equal(await courseFetches(page), 1, 'the first visit takes the course');
  // Kept by the site's worker from here, as a trainee's second visit is.
  await siteKept(page);
  await page.reload();
  await settle(page);
  assert.equal(await courseFetches(page), 0, 'the whole course is stored: none is fetched');
  // One file of the course gone from the store, as a backup without it leaves it.
  await page.close();
  const blank = await context.newPage();
  await blank.goto(server.url + 'leer');
  await blank.evaluate(() => new Promise((resolve, reject) => {
    const opened = indexedDB.open('/daten');
    opened.onsuccess = () => {
      const transaction = opened.result.transaction('FILE_DATA', 'readwrite');
      transaction.objectStore('FILE_DATA').delete('/daten/drill/jahre.txt');
      transaction.oncomplete = () => {
        opened.result.close();
        resolve();
      };
      transaction.onabort = () => reject(transaction.error);
    };
  }));
  await blank.close();
  page = await open(context, server.url);
  assert.equal(await courseFetches(page), 1, 'a file missing: the course is fetched');
  assert.ok((await files(page)).get('jahre.txt').equals(folderBytes(COURSE).get('jahre.txt')),
            'and the file is back');
  await context.close();
});

test('a tab closed in the middle of a quiz keeps every saved answer', async () => {
  const context = await browser.createBrowserContext();
  let page = await open(context, server.url);
  await startLessonQuiz(page);
  await key(page, 'a');
  await key(page, 'o');
  await key(page, 'w');
  await key(page, 'q');
  const saved = await files(page);
  // A second quiz on the same lesson, one answer, and the tab goes.
  await startLessonQuiz(page);
  await key(page, 'b');
  await key(page, 'o');
  await page.close();
  page = await open(context, server.url);
  const kept = await files(page);
  for (const name of ['stat.dat', 'stand.lek', 'stand.the', 'stand.kpx']) {
    const before = saved.get(name), now = kept.get(name);
    // The quit that closing the tab made may have saved more; never less.
    assert.equal(now.length, before.length, name);
  }
  assert.ok(!kept.get('stat.dat').equals(folderBytes(COURSE).get('stat.dat')), 'answers kept');
  const desktopData = desktop('closed', LESSON_QUIZ + 'key a\nwait 1\nkey o\nwait 3\nkey w\n' +
                                        'wait 1\nkey q\nwait 1\n');
  const oneQuiz = folderBytes(desktopData).get('stat.dat');
  const twoQuizzes = desktop('closed2', LESSON_QUIZ + 'key a\nwait 1\nkey o\nwait 3\nkey w\n' +
                                        'wait 1\nkey q\nwait 1\n' + LESSON_QUIZ.slice(7) +
                                        'key b\nwait 1\nkey o\nwait 1\n');
  const both = folderBytes(twoQuizzes).get('stat.dat');
  const got = kept.get('stat.dat');
  assert.ok(got.equals(oneQuiz) || got.equals(both), 'stat.dat holds the first quiz\'s answers');
  console.log(got.equals(both) ? 'the close saved the second quiz too'
                               : 'the close had no time for the second quiz');

  // A tab the browser kills (as a phone does with one in the background) gets
  // no time at all: what was saved before is there, to the byte.
  const killed = await browser.createBrowserContext();
  page = await open(killed, server.url);
  await startLessonQuiz(page);
  await key(page, 'a');
  await key(page, 'o');
  await key(page, 'w');
  await key(page, 'q');
  await startLessonQuiz(page);
  await key(page, 'b');
  await key(page, 'o');
  const crashed = new Promise((resolve) => page.once('error', resolve));
  const session = await page.createCDPSession();
  // The renderer dies and never answers the command.
  session.send('Page.crash').catch(() => {});
  await crashed;
  page = await open(killed, server.url);
  const afterKill = (await files(page)).get('stat.dat');
  console.log('kill', afterKill.equals(oneQuiz), afterKill.equals(folderBytes(COURSE).get('stat.dat')), oneQuiz.equals(folderBytes(COURSE).get('stat.dat')));
  assert.ok(afterKill.equals(oneQuiz), 'stat.dat after the kill');
  await killed.close();
  await context.close();
});

test('"Lernstand sichern" then "laden" into a fresh profile gives the same files; a damaged ' +
     'file changes nothing', async () => {
  const downloads = join(WORK, 'downloads');
  mkdirSync(downloads, {recursive: true});
  const first = await browser.createBrowserContext(
      {downloadBehavior: {policy: 'allow', downloadPath: downloads}});
  const page = await open(first, server.url);
  await startLessonQuiz(page);
  await key(page, 'a');
  await key(page, 'o');
  await key(page, 'w');
  await key(page, 'q');
  // Beenden first, so that the time log and the lessons' stars are in the file too.
  await page.keyboard.press('b');
  await page.waitForFunction(() => !drillTest.page.running);
  const saved = await files(page);
  assert.ok(saved.has('timer.log'));
  await page.click('#menue');
  await page.click('#sichern');
  let name;
  for (let i = 0; i < 100 && !name; i++) {
    name = readdirSync(downloads).find((file) => file.endsWith('.drill'));
    if (!name) await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.ok(name, 'a file was downloaded');
  const bundle = join(downloads, name);
  await first.close();

  const second = await browser.createBrowserContext();
  const fresh = await open(second, server.url);
  const untouched = await files(fresh);
  // Damaged: one byte of stat.dat changed; cut short; not ours at all.
  const bytes = readFileSync(bundle);
  const damaged = Buffer.from(bytes);
  damaged[bytes.indexOf('DATEI stat.dat') + 40] ^= 1;
  // Larger than any backup may be: refused unread; one byte less is read.
  const padded = (size) => Buffer.concat([Buffer.from('DRILL-LERNSTAND 1\n'),
                                          Buffer.alloc(size - 18)]);
  const cases = [[damaged, 'beschädigt'], [padded(32 << 20), 'unvollständig'],
                 [padded((32 << 20) + 1), 'größer als 32 MiB'],
                 [bytes.subarray(0, bytes.length - 30), 'unvollständig'],
                 [Buffer.from('PK\x03\x04 kein Lernstand'), 'beginnt nicht']];
  for (const [content, why] of cases) {
    await fresh.evaluate(() => { document.getElementById('meldung').textContent = ''; });
    const wrong = join(WORK, 'falsch.drill');
    writeFileSync(wrong, content);
    await (await fresh.$('#datei')).uploadFile(wrong);
    await fresh.waitForFunction((text) => document.getElementById('meldung').textContent
                                              .includes(text), {timeout: 5000}, why);
    const now = await files(fresh);
    assert.deepEqual([...now.keys()], [...untouched.keys()], why);
    for (const [file, content] of untouched) assert.ok(now.get(file).equals(content), why + file);
  }
  fresh.on('dialog', (dialog) => dialog.accept());
  const reloaded = fresh.waitForNavigation();
  await (await fresh.$('#datei')).uploadFile(bundle);
  await reloaded;
  await settle(fresh);
  const loaded = await files(fresh);
  assert.deepEqual([...loaded.keys()], [...saved.keys()]);
  for (const [file, content] of saved) assert.ok(loaded.get(file).equals(content), file);
  await second.close();
});

// The browser stops (killed, crashed, the machine off) while "Lernstand laden"
// writes to its store: before its first write, or right after it, with
// nothing after it reaching the store. Either way the next start has the old
// progress or the backup's, each whole, never the course's fresh files.
test('"Lernstand laden" stopped at any write to the store leaves the old progress or the new, ' +
     'whole', {timeout: 180000}, async () => {
  // The backup: a quiz and Beenden in a profile of its own.
  const source = await browser.createBrowserContext();
  const from = await open(source, server.url);
  await startLessonQuiz(from);
  await key(from, 'a');
  await key(from, 'o');
  await key(from, 'w');
  await key(from, 'q');
  await from.keyboard.press('b');
  await from.waitForFunction(() => !drillTest.page.running);
  const backup = await from.evaluate(() => drillTest.pack());
  const backed = await files(from);
  await source.close();
  for (const writes of [0, 1]) {
    // The progress in this browser: a run without a quiz, ended with Beenden,
    // which leaves its time in timer.log (the course's fresh files have none).
    const context = await browser.createBrowserContext();
    let page = await open(context, server.url);
    await page.focus('#bild');
    await page.keyboard.press('b');
    await page.waitForFunction(() => !drillTest.page.running);
    const old = await files(page);
    assert.ok(old.has('timer.log') && !old.get('stat.dat').equals(backed.get('stat.dat')));
    // After `writes` writes to the store have landed, no other does.
    let stopped;
    const stop = new Promise((resolve) => { stopped = resolve; });
    await page.exposeFunction('drillStoreStopped', () => stopped());
    await page.evaluate((allowed) => {
      let landed = 0;
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function(names, mode) {
        if (mode !== 'readwrite') return transaction.apply(this, arguments);
        if (landed >= allowed) throw new DOMException('the browser has stopped', 'AbortError');
        const writing = transaction.apply(this, arguments);
        writing.addEventListener('complete', () => {
          if (++landed === allowed) window.drillStoreStopped();
        });
        return writing;
      };
      if (allowed === 0) window.drillStoreStopped();
    }, writes);
    await page.evaluate((bytes) => { drillTest.load(bytes); }, backup);
    await stop;
    if (writes === 0) {
      await page.waitForFunction(() => document.getElementById('meldung').textContent
                                            .includes('bleibt, wie er war'));
    }
    // The tab goes; with the store's writes stopped, nothing of it lands
    // after (a crash here would race the reload that follows a load).
    await page.close();
    page = await open(context, server.url);
    const now = await files(page);
    const want = writes === 0 ? old : backed;
    assert.deepEqual([...now.keys()], [...want.keys()], writes + ' writes');
    for (const [name, bytes] of want) {
      assert.ok(now.get(name).equals(bytes), writes + ' writes: ' + name);
    }
    await context.close();
  }
});

test('the search takes text from the page\'s text field (the on-screen keyboard\'s), and a tap ' +
     'clicks', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context, server.url);
  await key(page, 'a');
  await key(page, 'l');
  await key(page, 's');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'eingabe');
  for (const character of 'Mark') {
    await page.keyboard.type(character);
    await settle(page);
  }
  await page.keyboard.press('Enter');
  await settle(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'bild');
  // A finger on "Hinzu".
  const finger = await pixelPoint(page, 500, 120);
  await page.touchscreen.tap(finger.x, finger.y);
  await settle(page);
  desktop('search', LESSON_QUIZ.slice(0, LESSON_QUIZ.indexOf('key h')) +
                    'key s\nwait 1\ntype Mark\nwait 1\nkey Enter\nwait 1\nclick 500 120\n' +
                    'wait 1\nshot search\n');
  assert.equal(differingPixels(await canvasRgb(page), pngRgb(join(WORK, 'search.png'))), 0);
  await context.close();
});

test('a second tab waits, says so, and starts on what the first saved once it is closed',
     async () => {
  const context = await browser.createBrowserContext();
  const first = await open(context, server.url);
  await startLessonQuiz(first);
  await key(first, 'a');
  await key(first, 'o');
  await key(first, 'w');
  await key(first, 'q');
  // A window of its own, so that the first stays in sight (a tab beside it
  // would hide it, and a hidden tab ends its run anyway).
  const opened = context.waitForTarget((target) => target.url().includes('zweites'));
  await first.evaluate((url) => window.open(url + '?uhr=2026-06-01T10:00:00&zweites', 'zwei',
                                            'popup,width=800,height=600'), server.url);
  const second = await (await opened).page();
  await second.waitForFunction(() => document.getElementById('meldung').textContent
                                          .includes('schon in einem anderen Tab'));
  assert.equal(await second.evaluate(() => drillTest.page.module), null, 'no program yet');
  // Closing the first ends its run as Beenden does; the second goes on from there.
  await first.close();
  await settle(second);
  const stat = (await files(second)).get('stat.dat');
  assert.ok(!stat.equals(folderBytes(COURSE).get('stat.dat')), 'the first tab\'s quiz is there');
  await context.close();
});

test('a write-back the browser refused once is made whole by the next, and the store then holds ' +
     'every file as the program has it', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.refusedPuts = 0;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(value, key) {
      if (window.refusedPuts > 0 && key === '/daten/drill/stat.dat') {
        window.refusedPuts--;
        throw new DOMException('Speicher voll', 'QuotaExceededError');
      }
      return put.apply(this, arguments);
    };
  });
  await page.setViewport({width: 1300, height: 1000});
  await page.goto(server.url + '?uhr=2026-06-01T10:00:00&zufall=1');
  await settle(page);
  await startLessonQuiz(page);
  await key(page, 'a');
  await key(page, 'o');
  await key(page, 'w');
  // Quit's save of the counts is refused once.
  await page.evaluate(() => { window.refusedPuts = 1; });
  await key(page, 'q');
  assert.equal(await page.evaluate(() => window.refusedPuts), 0, 'a write refused');
  // The wait after it stores again, and with it what the refused one left out.
  assert.equal(await page.$eval('#meldung', (element) => element.textContent), '');
  const inMemory = await files(page);
  const stored = await storedFolder(page);
  assert.deepEqual([...stored.keys()].sort(), [...inMemory.keys()].sort());
  for (const [name, bytes] of inMemory) {
    assert.ok(stored.get(name).equals(bytes), name + ' stored as in memory');
  }
  await context.close();
});

test('a browser that stores nothing (a private window, a full store) is told on the page, and the ' +
     'trainer goes on', async () => {
  const refusals = [
    // A private window that refuses IndexedDB altogether.
    [() => {
      Object.defineProperty(window, 'indexedDB', {get: () => ({open() {
        throw new DOMException('IndexedDB ist hier gesperrt', 'SecurityError');
      }})});
    }, 'lässt kein Speichern zu'],
    // A store that is full.
    [() => {
      IDBObjectStore.prototype.put = function() {
        throw new DOMException('Speicher voll', 'QuotaExceededError');
      };
    }, 'Speicher des Browsers ist voll'],
  ];
  desktop('menu-unstored', 'wait 0.5\nshot menu-unstored\n');
  const menu = pngRgb(join(WORK, 'menu-unstored.png'));
  for (const [refuse, said] of refusals) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(refuse);
    await page.setViewport({width: 1300, height: 1000});
    await page.goto(server.url + '?uhr=2026-06-01T10:00:00&zufall=1');
    await settle(page);
    assert.match(await page.$eval('#meldung', (element) => element.textContent), new RegExp(said));
    // The main menu as ever, and a quiz saved in memory.
    assert.equal(differingPixels(await canvasRgb(page), menu), 0, said);
    await startLessonQuiz(page);
    await key(page, 'a');
    await key(page, 'o');
    await key(page, 'w');
    await key(page, 'q');
    assert.ok(!(await files(page)).get('stat.dat').equals(folderBytes(COURSE).get('stat.dat')), said);
    await context.close();
  }
});
