// The page around the trainer: it keeps one tab at a time on the trainee's
// progress, reads the progress from the browser's IndexedDB before the program
// starts, gives the canvas the page's whole size at the screen's own pixels,
// writes the progress back when the tab is hidden and ends the run when it is
// closed, says in German which of the site's files failed and what the school
// can do, keeps the site for use without a network (sw.js), and saves and loads
// the progress as one file ("Lernstand sichern", "laden"). The device itself is
// in library_drill.js.
'use strict';

(function() {
  const DATA_ROOT = '/daten';          // the IndexedDB mount
  const DATA_FOLDER = '/daten/drill';  // the program's data folder (web/main.cpp)
  const COURSE = '/kurs';              // the course packed with the site (web/main.cpp)
  const LOCK = 'drill-lernstand';

  const canvas = document.getElementById('bild');
  const message = document.getElementById('meldung');
  const params = new URLSearchParams(location.search);

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }
  // A tap on a message puts it away: it may cover part of the picture.
  message.addEventListener('click', () => { message.hidden = true; });

  // --- test hooks: a fixed clock (?uhr=2026-06-01T10:00:00) and seed (?zufall=1) ---
  const fixedClock = params.has('uhr') ? new Date(params.get('uhr')) : null;

  const page = {
    canvas: canvas,
    textInput: document.getElementById('eingabe'),
    dataFolder: DATA_FOLDER,
    clock: fixedClock && !isNaN(fixedClock) ? fixedClock : null,
    seed: Number(params.get('zufall') || 0),
    module: null,
    storageBroken: false,
    running: false,
    endedBy: null,     // why the page ended the run: 'closed', 'upload'
    waits: 0,          // waits begun, for the tests and benchmarks
    idleWaiters: [],
    startedAt: performance.now(),
    firstWait: 0,      // performance.now() when the main menu first waited

    storageFailed(error) {
      page.storageBroken = true;
      const full = error && /quota/i.test(String(error.name || error.message || error));
      say((full ? 'Der Speicher des Browsers ist voll: ' : 'Der Browser lässt kein Speichern zu ' +
           '(etwa in einem privaten Fenster): ') + 'Der Lernstand dieser Sitzung bleibt nur bis ' +
          'zum Schließen des Tabs erhalten. „Lernstand sichern“ lädt ihn als Datei herunter.');
    },
    storageWorks() {
      if (!page.storageBroken) return;
      page.storageBroken = false;
      say('');
    },
    waiting(milliseconds) {
      page.waits++;
      page.lastTimeout = milliseconds;
      if (!page.firstWait) {
        page.firstWait = performance.now();
        // The site is kept once the program runs: its worker's download of
        // every file does not compete with the first start.
        keepSite();
      }
      const waiters = page.idleWaiters;
      page.idleWaiters = [];
      for (const resolve of waiters) resolve();
    },
    ended(status, error) {
      page.running = false;
      if (page.onEnded) page.onEnded(status, error);
    },
    // Full screen, and on a phone turned to landscape where the browser lets
    // the page lock it (most allow it only in full screen).
    toggleFullscreen() {
      const stage = document.documentElement;
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else if (stage.requestFullscreen) {
        stage.requestFullscreen({navigationUI: 'hide'}).then(() => {
          if (screen.orientation && screen.orientation.lock) {
            return screen.orientation.lock('landscape');
          }
        }).catch(() => {});
      }
      canvas.focus({preventScroll: true});
    },
    beep() {
      try {
        const audio = page.audio || (page.audio = new AudioContext());
        const tone = audio.createOscillator();
        tone.type = 'square';
        tone.frequency.value = 800;
        tone.connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.12);
      } catch (e) {
        // No sound here: the beep is only a hint.
      }
    },
  };

  // --- the canvas: the whole page at the screen's own pixels ---
  // The device fits the picture into them by the desktop window's rule. The
  // browser reports the exact device pixels where it can (a CSS size times a
  // fractional ratio lands on whole pixels one way or the other); a report
  // that does not fit the pixel ratio (an emulated screen) gives way to the
  // CSS size times the ratio, rounded.
  function fitCanvas(width, height) {
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    const module = page.module;
    if (module && module.drillWeb) module.drillWeb.resize();
  }
  function canvasSize(box) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth * ratio, height = canvas.clientHeight * ratio;
    if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
      return [box.inlineSize, box.blockSize];
    }
    return [Math.round(width), Math.round(height)];
  }
  if (typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver((entries) => {
      const entry = entries[entries.length - 1];
      fitCanvas(...canvasSize(entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0]));
    });
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (e) {
      observer.observe(canvas);
    }
  }
  // A zoom changes the pixel ratio, which not every browser reports to the observer.
  window.addEventListener('resize', () => fitCanvas(...canvasSize(null)));
  fitCanvas(...canvasSize(null));

  // --- the controls in the corner: a menu button, and full screen for touch ---
  const menuButton = document.getElementById('menue');
  const controls = document.getElementById('leiste');
  function showControls(open) {
    controls.hidden = !open;
    menuButton.setAttribute('aria-expanded', String(open));
    if (!open) canvas.focus({preventScroll: true});
  }
  menuButton.addEventListener('click', () => showControls(controls.hidden));
  canvas.addEventListener('pointerdown', () => { if (!controls.hidden) showControls(false); });
  controls.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') showControls(false);
  });
  const canFullscreen = !!document.documentElement.requestFullscreen;
  const fullscreenButton = document.getElementById('vollbild');
  const cornerFullscreen = document.getElementById('vollbild-knopf');
  fullscreenButton.hidden = !canFullscreen;
  if (canFullscreen) cornerFullscreen.classList.add('geht');
  fullscreenButton.addEventListener('click', () => {
    showControls(false);
    page.toggleFullscreen();
  });
  cornerFullscreen.addEventListener('click', () => page.toggleFullscreen());
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.textContent = document.fullscreenElement ? 'Vollbild beenden' : 'Vollbild';
  });

  // --- the site's files, on their way since the page began (index.html) ---
  const COPY_ALL = 'Die Schule kann alle Dateien aus build-web/site/ zusammen neu auf den ' +
                   'Webserver kopieren.';
  class SiteFailure extends Error {}

  // Whether a file came: the fetch's answer, or why there was none.
  function arrived(name, got) {
    if (got.error && !got.response) {
      throw new SiteFailure('Drill kann nicht starten: ' + name + ' ließ sich nicht laden (keine ' +
          'Verbindung zum Server). Bitte die Verbindung prüfen und die Seite neu laden. Nach ' +
          'einem vollständigen Laden über https startet Drill auch ohne Netz.');
    }
    const response = got.response;
    if (response.status === 404) {
      throw new SiteFailure('Drill kann nicht starten: Die Datei ' + name + ' fehlt auf dem ' +
                            'Server (Fehler 404). ' + COPY_ALL);
    }
    if (!response.ok) {
      throw new SiteFailure('Drill kann nicht starten: Der Server gibt ' + name + ' nicht heraus ' +
          '(Fehler ' + response.status + '). Die Schule kann im Webserver nachsehen, ob die ' +
          'Datei lesbar ist und ausgeliefert werden darf.');
    }
    return response;
  }

  const contentType = (response) =>
      (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();

  // A browser or server policy that forbids WebAssembly on this page.
  const refusedHere = (error) =>
      /refused|blocked|unsafe-eval|content.security|csp|not allowed/i.test(String(error && error.message));

  // The program, compiled while it arrived (index.html); a server that gives
  // the wrong type costs the streaming, not the start.
  async function compileProgram() {
    const got = await window.drillFiles.program;
    const response = arrived('drill.wasm', got);
    if (got.module) return got.module;
    const type = contentType(response);
    try {
      if (got.error) throw got.error;
      const program = await WebAssembly.compile(await response.arrayBuffer());
      say('Der Server liefert drill.wasm als „' + (type || 'ohne Typ') + '“ statt als ' +
          '„application/wasm“. Drill läuft trotzdem, startet aber langsamer. Die Schule kann im ' +
          'Webserver für .wasm-Dateien den Typ application/wasm eintragen.');
      return program;
    } catch (error) {
      if (refusedHere(error)) {
        throw new SiteFailure('Drill kann nicht starten: Der Browser verweigert WebAssembly auf ' +
            'dieser Seite (eine Sicherheitsrichtlinie des Servers oder des Browsers). Die Schule ' +
            'kann im Webserver „Content-Security-Policy: script-src \'self\' ' +
            '\'wasm-unsafe-eval\'“ erlauben oder die Richtlinie des Browsers (etwa der ' +
            'Schulverwaltung) für diese Seite freigeben lassen.');
      }
      throw new SiteFailure('Drill kann nicht starten: drill.wasm ist keine gültige ' +
          'WebAssembly-Datei (der Server liefert „' + (type || 'ohne Typ') + '“). ' + COPY_ALL);
    }
  }

  // The course's files in drill.data, in order, with their sizes, and its kurs.txt.
  async function courseList() {
    const got = await window.drillFiles.listing;
    arrived('kurs.json', got);
    const list = got.list;
    const hex = list && typeof list.kurs === 'string' ? list.kurs : '';
    if (got.error || !Array.isArray(list.dateien) || !/^([0-9a-f]{2})+$/.test(hex) ||
        !list.dateien.every((file) => Array.isArray(file) && typeof file[0] === 'string' &&
                                      NAME.test(file[0]) && Number.isInteger(file[1]) &&
                                      file[1] >= 0)) {
      throw new SiteFailure('Drill kann nicht starten: kurs.json ist beschädigt. ' + COPY_ALL);
    }
    const edition = new Uint8Array(hex.length / 2);
    for (let i = 0; i < edition.length; i++) edition[i] = parseInt(hex.substr(2 * i, 2), 16);
    return {files: list.dateien, edition: edition,
            size: list.dateien.reduce((sum, file) => sum + file[1], 0)};
  }

  async function courseData(list) {
    const got = await (window.drillFiles.course || window.drillFiles.fetchCourse());
    arrived('drill.data', got);
    if (got.error && got.error.unsupported) {
      throw new SiteFailure('Dieser Browser kann den Kurs (drill.data) nicht entpacken; Drill ' +
          'läuft hier nicht. Bitte einen aktuellen Browser verwenden (Chrome, Edge, Firefox ' +
          'oder Safari).');
    }
    if (got.error && got.error.damaged) {
      throw new SiteFailure('Drill kann nicht starten: drill.data ist beschädigt (' +
                            String(got.error.message || got.error) + '). ' + COPY_ALL);
    }
    if (got.error) {
      throw new SiteFailure('Drill kann nicht starten: drill.data kam nicht ganz an. Bitte die ' +
                            'Seite neu laden.');
    }
    // A half-copied site: the course of another build.
    if (got.bytes.byteLength !== list.size) {
      throw new SiteFailure('Drill kann nicht starten: drill.data passt nicht zu kurs.json (' +
                            got.bytes.byteLength + ' statt ' + list.size + ' Bytes). ' + COPY_ALL);
    }
    return got.bytes;
  }

  // What the start needs of the course, judged from the stored folder:
  // 'copy' on a first visit (no folder yet: the page fills it), 'course' when
  // the program must look (another edition, a course file missing, anything
  // beside the folder, such as a migration's leftovers), 'none' when the
  // folder holds the site's kurs.txt and every file of the course, in which
  // case the program would find nothing to do with it.
  function courseNeed(stored, list) {
    const prefix = DATA_FOLDER + '/';
    const isFile = (entry) => (entry.mode & 0o170000) === 0o100000;
    const files = new Map();
    let folder = false;
    for (let i = 0; i < stored.keys.length; i++) {
      const key = stored.keys[i], entry = stored.values[i];
      if (key === DATA_FOLDER) {
        folder = true;
      } else if (typeof key !== 'string' || !key.startsWith(prefix) ||
                 key.slice(prefix.length).includes('/') || !entry || !isFile(entry)) {
        return 'course';
      } else {
        files.set(key.slice(prefix.length), entry);
      }
    }
    // The program copies only a course with its questions.
    if (!folder) {
      return stored.keys.length === 0 && list.files.some(([name]) => name === 'frage.asc') ?
          'copy' : 'course';
    }
    const own = files.get('kurs.txt');
    const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
    if (!own || !(own.contents instanceof Uint8Array) || !same(own.contents, list.edition)) {
      return 'course';
    }
    return list.files.every(([name]) => files.has(name)) ? 'none' : 'course';
  }

  // Which file of the page itself did not come, with the server's answer.
  async function missingScript(name) {
    let status = 0;
    try {
      status = (await fetch(name, {method: 'HEAD', cache: 'no-store'})).status;
    } catch (e) {
      // No answer at all: said below.
    }
    if (status === 404) {
      return 'Drill kann nicht starten: Die Datei ' + name + ' fehlt auf dem Server (Fehler ' +
             '404). ' + COPY_ALL;
    }
    return 'Drill kann nicht starten: ' + name + ' ließ sich nicht laden oder nicht ausführen' +
           (status ? ' (Antwort ' + status + ')' : ' (keine Verbindung zum Server)') + '. Der ' +
           'Server muss .js-Dateien als text/javascript ausliefern. ' + COPY_ALL;
  }

  // --- the run ---
  function quit(reason) {
    const module = page.module;
    if (!page.running || !module || !module.drillWeb || !module.drillWeb.device) return;
    page.endedBy = page.endedBy || reason;
    module._drill_quit(module.drillWeb.device);
    module.drillWeb.input();
  }

  // The trainee's stored folder into the program's file system, as IDBFS's
  // own read would put it there (folders before their files, each with its
  // mode and time, so that a write-back finds it unchanged), on the
  // connection the write-backs go on.
  function fillFolder(FS, stored) {
    const IDBFS = FS.filesystems.IDBFS;
    IDBFS.dbs[DATA_ROOT] = stored.db;
    // What the store holds, as IDBFS's own look at it lists it (a record
    // without a time is not in its index), for the write-backs to compare with.
    const entries = {};
    stored.keys.forEach((key, i) => {
      const entry = stored.values[i];
      if (entry && entry.timestamp instanceof Date) entries[key] = {timestamp: entry.timestamp};
    });
    page.storedSet = {type: 'remote', db: stored.db, entries: entries};
    // The store gives its keys in order, so each folder comes before its files.
    let failed = null;
    stored.keys.forEach((key, i) => IDBFS.storeLocalEntry(key, stored.values[i], (error) => {
      failed = failed || error;
    }));
    if (failed) page.storageFailed(failed);
  }

  // The course's files into a folder; `copy` gives each file bytes of its
  // own (the data folder's), else they stay views of drill.data (/kurs, read only).
  function writeCourse(FS, folder, list, data, copy) {
    FS.mkdir(folder);
    let at = 0;
    for (const [name, size] of list.files) {
      const bytes = data.subarray(at, at + size);
      FS.writeFile(folder + '/' + name, copy ? bytes.slice() : bytes, {canOwn: !copy});
      at += size;
    }
  }

  // Resolves when the program ends (and its last sync is done), or when it
  // cannot start. `stored` is the folder read at the page's start, or null
  // (read here, through IDBFS).
  async function run(stored) {
    if (await siteCheck) return 0;
    let program, list, data = null, need = 'course';
    try {
      if (typeof createDrill !== 'function') throw new SiteFailure(await missingScript('drill.js'));
      [program, list] = await Promise.all([compileProgram(), courseList()]);
      if (stored && !stored.error) need = courseNeed(stored, list);
      if (need !== 'none') data = await courseData(list);
    } catch (error) {
      page.failed = true;
      say(error instanceof SiteFailure ? error.message :
          'Drill kann nicht starten: ' + String(error && error.message || error));
      return 1;
    }
    return new Promise((resolve) => {
      page.onEnded = (status, error) => {
        if (page.endedBy !== 'upload') {
          say(error ? 'Drill ist beendet, aber der Lernstand konnte nicht gespeichert werden.'
                    : 'Drill ist beendet; der Lernstand ist gespeichert. Neu laden, um weiter zu üben.');
        }
        resolve(status);
      };
      const options = {
        drillPage: page,
        canvas: canvas,
        noExitRuntime: true,
        print: (line) => console.log(line),
        printErr: (line) => console.warn(line),
        locateFile: (name) => name,
        instantiateWasm: (imports, ready) => {
          WebAssembly.instantiate(program, imports).then((instance) => ready(instance, program))
              .catch((error) => {
                page.failed = true;
                say('Drill kann nicht starten: ' + (refusedHere(error) ?
                    'Der Browser verweigert WebAssembly auf dieser Seite.' :
                    'drill.wasm passt nicht zu drill.js. ' + COPY_ALL));
                resolve(1);
              });
          return {};
        },
        preRun: [(module) => {
          const FS = module.FS;
          FS.mkdir(DATA_ROOT);
          FS.mount(FS.filesystems.IDBFS, {}, DATA_ROOT);
          // The first visit's folder is the course as the program's first
          // start would copy it, made here: in memory the copy costs nothing,
          // while the program's crash-safe copy through the file system took
          // as long as the rest of the start. The first wait writes it to
          // IndexedDB in one transaction, as it would the program's copy.
          // Where the program must look at the course, it finds it at /kurs.
          const made = () => {
            if (need === 'copy') writeCourse(FS, DATA_FOLDER, list, data, true);
            if (need === 'course') writeCourse(FS, COURSE, list, data, false);
            page.unstored = need === 'copy';
            data = null;
          };
          if (stored && !stored.error) {
            fillFolder(FS, stored);
            made();
            return;
          }
          module.addRunDependency('drill-lernstand');
          FS.syncfs(true, (error) => {
            if (error) page.storageFailed(error);
            made();
            module.removeRunDependency('drill-lernstand');
          });
        }],
      };
      try {
        createDrill(options).then((module) => {
          page.module = module;
        });
      } catch (error) {
        page.failed = true;
        say(error instanceof SiteFailure ? error.message : 'Drill kann nicht starten: ' + error);
        resolve(1);
        return;
      }
      page.running = true;
      canvas.focus({preventScroll: true});
    });
  }

  // A hidden tab (another tab in front, a locked phone) goes on, but the
  // browser may freeze or discard it next: the program saves what its screen
  // holds unsaved (the quiz's answers, as "Quit" saves them) and stays where
  // it is, and the wait after that save writes the folder to IndexedDB; a
  // change that has not gone there yet goes now. Shown again, the program
  // looks at its clock at once: an exam's time has run on meanwhile. Only
  // closing the tab ends the run, as "Beenden" does.
  function storeNow() {
    const web = page.module && page.module.drillWeb;
    if (page.running && web) web.storeWhileAsleep();
  }
  function checkpoint() {
    const module = page.module;
    const web = module && module.drillWeb;
    if (!page.running || !web || !web.device) return;
    module._drill_checkpoint(web.device);
    web.input();
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      checkpoint();
      storeNow();
    } else if (page.running && page.module && page.module.drillWeb) {
      page.module.drillWeb.input();
    }
  });
  document.addEventListener('freeze', storeNow);
  window.addEventListener('pagehide', () => quit('closed'));

  // --- the site kept in the browser for use without a network (sw.js) ---
  // A new site on the server is stored whole in the background while the old
  // one runs; the next start takes it, all files at once.
  function newerSite() {
    return waitingSite().catch(() => false);
  }
  async function waitingSite() {
    const workers = navigator.serviceWorker;
    if (!workers || !workers.controller) return false;
    const registration = await workers.getRegistration();
    const waiting = registration && registration.waiting;
    if (!waiting) return false;
    await new Promise((resolve) => {
      workers.addEventListener('controllerchange', resolve, {once: true});
      waiting.postMessage('uebernehmen');
    });
    location.reload();
    return true;
  }

  function keepSite() {
    const workers = navigator.serviceWorker;
    if (!workers || !window.isSecureContext) return;
    workers.register('sw.js', {updateViaCache: 'none'}).then((registration) => {
      page.siteKept = registration;
      // Every visit with a network asks the server for a newer site.
      if (workers.controller) registration.update().catch(() => {});
      registration.addEventListener('updatefound', () => {
        const next = registration.installing;
        if (!next || !workers.controller) return;
        next.addEventListener('statechange', () => {
          if (next.state === 'installed') page.newSiteStored = true;
        });
      });
    }).catch((error) => console.warn('sw.js:', error && error.message));
  }

  // One tab at a time works on the progress: a second one waits until the
  // first has ended its run, then starts with what the first saved. The
  // page's start has taken the lock and read the folder if it could.
  async function start() {
    let stored;
    try {
      stored = await window.drillFiles.stored;
    } catch (error) {
      stored = {error: error, release() {}};  // no lock to be had here: read as before
    }
    if (stored) {
      try {
        await run(stored);
      } finally {
        stored.release();
      }
      return;
    }
    navigator.locks.request(LOCK, {ifAvailable: true}, (lock) => {
      if (lock) return run(null);
      say('Drill ist schon in einem anderen Tab geöffnet. Dieser Tab wartet, bis der Tab dort ' +
          'geschlossen oder Drill beendet wird, damit kein Lernstand verloren geht.');
      return navigator.locks.request(LOCK, () => {
        say('');
        return run(null);
      });
    });
  }

  // --- "Lernstand sichern" and "Lernstand laden": the data folder as one file ---
  // Format: "DRILL-LERNSTAND 1\n", then per file "DATEI <name> <bytes>\n" and the
  // bytes and "\n", then "ENDE <files> <crc32 of all before, 8 hex digits>\n".
  const MAGIC = 'DRILL-LERNSTAND 1\n';
  const LARGEST_FILE = 16 << 20;
  // A whole backup at most. The largest folder the trainer works with — a
  // bank of 1200 questions (3.2 MB) with its explanations (0.7 MB), 41 lesson
  // files, the state files, the exam log of the last 10,000 exams (0.5 MB) —
  // stays under 8 MB; 32 MiB leaves room beyond that for any one file at the
  // 16 MiB the trainer reads of a file.
  // A backup is read whole and copied several times while it is checked and
  // stored: one of hundreds of megabytes would take a gigabyte of the tab.
  const LARGEST_BACKUP = 32 << 20;
  const NAME = /^[A-Za-z0-9_][A-Za-z0-9._-]{0,63}$/;

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  const ascii = (text) => new TextEncoder().encode(text);

  // The regular files of the data folder, sorted by name, without temporaries.
  function folderFiles(FS) {
    return FS.readdir(DATA_FOLDER)
        .filter((name) => name !== '.' && name !== '..' && !name.endsWith('.tmp'))
        .filter((name) => FS.isFile(FS.stat(DATA_FOLDER + '/' + name).mode))
        .sort()
        .map((name) => ({name: name, bytes: FS.readFile(DATA_FOLDER + '/' + name)}));
  }

  function packFiles(files) {
    const parts = [ascii(MAGIC)];
    for (const file of files) {
      parts.push(ascii('DATEI ' + file.name + ' ' + file.bytes.length + '\n'), file.bytes,
                 ascii('\n'));
    }
    const body = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) { body.set(part, at); at += part.length; }
    const end = ascii('ENDE ' + files.length + ' ' +
                      crc32(body).toString(16).padStart(8, '0') + '\n');
    const whole = new Uint8Array(body.length + end.length);
    whole.set(body);
    whole.set(end, body.length);
    return whole;
  }

  // The files of a saved progress, or {error: why} in German.
  function unpackFiles(bytes) {
    const fail = (why) => ({error: 'Die Datei ist kein gültiger Lernstand: ' + why + '.'});
    const decoder = new TextDecoder('latin1');
    const lineAt = (at) => {
      const end = bytes.indexOf(10, at);
      if (end < 0 || end - at > 200) return null;
      return {text: decoder.decode(bytes.subarray(at, end)), next: end + 1};
    };
    if (decoder.decode(bytes.subarray(0, MAGIC.length)) !== MAGIC) {
      return fail('sie beginnt nicht wie eine mit „Lernstand sichern“ gespeicherte Datei');
    }
    const files = [];
    const names = new Set();
    let at = MAGIC.length;
    for (;;) {
      const line = lineAt(at);
      if (!line) return fail('sie ist unvollständig');
      const end = /^ENDE (\d+) ([0-9a-f]{8})$/.exec(line.text);
      if (end) {
        if (line.next !== bytes.length) return fail('hinter ihrem Ende steht noch etwas');
        if (Number(end[1]) !== files.length) return fail('es fehlen Dateien');
        if (parseInt(end[2], 16) !== crc32(bytes.subarray(0, at))) {
          return fail('sie ist beschädigt (die Prüfsumme stimmt nicht)');
        }
        break;
      }
      const head = /^DATEI (\S+) (\d+)$/.exec(line.text);
      if (!head) return fail('sie ist beschädigt');
      const name = head[1], size = Number(head[2]);
      if (!NAME.test(name) || name.endsWith('.tmp') || names.has(name)) {
        return fail('sie enthält einen unzulässigen Dateinamen');
      }
      if (size > LARGEST_FILE || line.next + size + 1 > bytes.length ||
          bytes[line.next + size] !== 10) {
        return fail('sie ist unvollständig oder beschädigt');
      }
      names.add(name);
      files.push({name: name, bytes: bytes.slice(line.next, line.next + size)});
      at = line.next + size + 1;
    }
    if (!names.has('frage.asc')) return fail('es fehlen die Fragen (frage.asc)');
    return {files: files};
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function saveProgress() {
    const module = page.module;
    if (!module) return;
    const today = new Date().toISOString().slice(0, 10);
    download(packFiles(folderFiles(module.FS)), 'drill-lernstand-' + today + '.drill');
    canvas.focus({preventScroll: true});
  }

  // Replaces the data folder's files with the backup's in one IndexedDB
  // transaction: a browser that stops at any moment (killed, crashed, the
  // machine off) keeps all of the old progress or all of the new, never the
  // old files gone and the new ones not yet there, after which the next start
  // would find an empty folder and fill it with the course's fresh files. The
  // run has ended, so nothing writes meanwhile. Once stored, the folder in
  // memory becomes the same, with the same time stamps, so that a later
  // write-back finds nothing to do. Resolves to null, or the error.
  function replaceStoredFolder(FS, files) {
    const IDBFS = FS.filesystems.IDBFS;
    const prefix = DATA_FOLDER + '/';
    const stamp = new Date();
    const fileMode = 0o100666;  // a regular file, as the program makes them
    // What the folder holds directly, as the store knows it: a folder below
    // it (one with entries of its own, or known as one) stays.
    const replaced = (keys) => keys.filter((key) => {
      const name = key.slice(prefix.length);
      if (name.includes('/') || keys.some((other) => other.startsWith(key + '/'))) return false;
      try {
        return !FS.isDir(FS.stat(key).mode);
      } catch (e) {
        return true;  // in the store only
      }
    });
    const mirror = () => {
      for (const name of FS.readdir(DATA_FOLDER)) {
        const path = prefix + name;
        if (name !== '.' && name !== '..' && !FS.isDir(FS.stat(path).mode)) FS.unlink(path);
      }
      for (const file of files) {
        FS.writeFile(prefix + file.name, file.bytes);
        FS.utime(prefix + file.name, stamp.getTime(), stamp.getTime());
      }
      FS.utime(DATA_FOLDER, stamp.getTime(), stamp.getTime());
    };
    return new Promise((resolve) => {
      IDBFS.getDB(DATA_ROOT, (error, db) => {
        if (error) {
          resolve(error);
          return;
        }
        let transaction;
        try {
          // Strict: stored only once it is on the disk, not just handed to it.
          transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', {durability: 'strict'});
        } catch (e) {
          resolve(e);
          return;
        }
        transaction.oncomplete = () => {
          try {
            mirror();
          } finally {
            resolve(null);  // stored: the page starts again from the store
          }
        };
        transaction.onabort = () => resolve(transaction.error || new Error('abgebrochen'));
        const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        // Every key that begins with the folder's path and its slash.
        const below = IDBKeyRange.bound(prefix, DATA_FOLDER + '0', false, true);
        store.getAllKeys(below).onsuccess = (event) => {
          for (const key of replaced(event.target.result)) store.delete(key);
          for (const file of files) {
            store.put({timestamp: stamp, mode: fileMode, contents: file.bytes}, prefix + file.name);
          }
          const folder = FS.stat(DATA_FOLDER);
          store.put({timestamp: stamp, mode: folder.mode}, DATA_FOLDER);
        };
      });
    });
  }

  async function loadProgress(file) {
    const module = page.module;
    if (!module) return;
    if (file.size > LARGEST_BACKUP) {
      say('Die Datei ist kein gültiger Lernstand: sie ist größer als ' + (LARGEST_BACKUP >> 20) +
          ' MiB, weit mehr, als ein Lernstand je braucht. Der Lernstand bleibt, wie er war.');
      return;
    }
    const unpacked = unpackFiles(new Uint8Array(await file.arrayBuffer()));
    if (unpacked.error) {
      say(unpacked.error + ' Der Lernstand bleibt, wie er war.');
      return;
    }
    if (!page.test && !confirm('Der Lernstand in diesem Browser wird durch den aus der Datei ' +
                                 'ersetzt. Fortfahren?')) {
      return;
    }
    const replace = async () => {
      const error = await replaceStoredFolder(module.FS, unpacked.files);
      if (error) {
        const full = /quota/i.test(String(error.name || error.message || error));
        say('Der Browser hat den Lernstand aus der Datei nicht gespeichert' +
            (full ? ' (sein Speicher ist voll)' : '') + '. Der Lernstand bleibt, wie er war.');
        return;
      }
      location.reload();
    };
    if (!page.running) {
      await replace();
      return;
    }
    page.endedBy = 'upload';
    const ended = page.onEnded;
    page.onEnded = (status, error) => {
      ended(status, error);
      replace();
    };
    quit('upload');
  }

  document.getElementById('sichern').addEventListener('click', saveProgress);
  const chooser = document.getElementById('datei');
  document.getElementById('laden').addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) loadProgress(chooser.files[0]);
    chooser.value = '';
  });

  // --- for the browser tests and benchmarks ---
  window.drillTest = {
    page: page,
    // Resolves when the program next sleeps in a wait.
    idle: () => new Promise((resolve) => page.idleWaiters.push(resolve)),
    // Whether the program sleeps now, and the deadline of its wait (-1: none).
    sleeping: () => ({sleeping: !!(page.module && page.module.drillWeb &&
                                   page.module.drillWeb.wake), timeout: page.lastTimeout}),
    files: () => folderFiles(page.module.FS).map((file) => ({
      name: file.name, bytes: Array.from(file.bytes)})),
    pack: () => Array.from(packFiles(folderFiles(page.module.FS))),
    load: (bytes) => { page.test = true; return loadProgress(new Blob([new Uint8Array(bytes)])); },
    syncs: () => page.module.drillWeb.syncs.slice(),
    // The picture pixel the device last put the pointer on.
    pointerPixel: () => {
      const packed = page.module._drill_pointer_pixel(page.module.drillWeb.device);
      return {x: packed >> 16, y: packed & 0xFFFF};
    },
  };

  if (typeof WebAssembly !== 'object') {
    say('Dieser Browser kann kein WebAssembly; Drill läuft hier nicht. Bitte einen aktuellen ' +
        'Browser verwenden (Chrome, Edge, Firefox oder Safari).');
    return;
  }
  // Whether a newer site waits to take over, asked at once beside the files.
  const siteCheck = newerSite();
  start();
})();
