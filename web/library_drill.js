// The page's half of the browser device (src/platform/WebDevice.cpp): the
// canvas, the page's keys, pointer and touch, the clock, and the waits. The
// canvas has as many pixels as the screen shows of it (its CSS size times the
// device pixel ratio); the device scales the picture into them and the page
// puts the changed part on the canvas straight from the program's memory.
//
// A wait sleeps on a promise (Asyncify) that the next input or a timer at the
// wait's deadline resolves; nothing runs while the page is idle. The program is
// always woken from a fresh task or microtask, never from inside an event
// handler.
//
// The data folder lives in memory and in IndexedDB. This emscripten's fsync on
// that folder writes the whole folder back to IndexedDB (one transaction) and
// sleeps until it is stored, so a crash-safe save (temporary flushed, renamed,
// folder flushed) is in the browser's store when the save returns, with the
// same old-or-new guarantee as on a disk. Before a wait sleeps, anything else
// that changed under the folder (a write without a flush) is written back too.
//
// The page (web/drill-page.js) hands in Module.drillPage: the canvas, the
// hidden text input, the test clock and seed, and where storage failures go.

mergeInto(LibraryManager.library, {
  $drillWeb__deps: ['$FS'],
  $drillWeb: {
    device: 0,
    wake: null,        // resolves the wait that sleeps, or null
    pending: false,    // an input came while no wait slept (during a sync)
    timer: null,
    dirty: false,      // a data file changed since the last write-back
    syncs: [],         // milliseconds of each write-back, for the benchmarks
    image: null,       // the image data over the device's canvas pixels
    context: null,
    wakeUps: 0,        // how often a wait ended, for the benchmarks
    keyAt: 0,          // the time stamp of the last key press's event
    presentAt: 0,      // and of the last frame put on the canvas

    // Marks the folder changed whenever the program writes under it. A
    // temporary (a name, or a folder, ending in ".tmp") is no data until it is
    // renamed, so writing it alone needs no write-back: its flush costs nothing
    // and the flush after the rename stores the new file, old or new as ever.
    track: function(folder) {
      const changed = (path) => {
        if (typeof path === 'string' && (!path.startsWith(folder) || /\.tmp(\/|$)/.test(path))) {
          return;
        }
        drillWeb.dirty = true;
      };
      // This emscripten's rename over a file leaves the replaced file in its
      // table of names: every save kept the old contents alive, and a file
      // deleted and made again under the name reached the dead one. The
      // replaced file leaves the table here.
      const rename = FS.rename;
      FS.rename = function(from, to) {
        let replaced = null;
        try {
          replaced = FS.lookupPath(to).node;
        } catch (e) {
          // nothing stands there yet
        }
        rename.apply(this, arguments);
        if (replaced && FS.lookupPath(to).node !== replaced) FS.hashRemoveNode(replaced);
        changed(to);
      };
      for (const name of ['unlink', 'mkdir', 'rmdir', 'truncate']) {
        const original = FS[name];
        FS[name] = function(path) {
          const result = original.apply(this, arguments);
          changed(path);
          return result;
        };
      }
      const write = FS.write;
      FS.write = function(stream) {
        const result = write.apply(this, arguments);
        changed(stream.path);
        return result;
      };
    },

    // Every write-back of the folder, the flushes' and the waits' alike, tells
    // the page whether the browser stored it and how long it took.
    //
    // A write-back compares the folder in memory with what the store holds
    // and writes the difference in one transaction. What the store holds is
    // known here without asking it (IDBFS asks record by record, a round trip
    // to the browser each): the page read it at the start, and after each
    // write-back it is what was written, since only the tab that holds the
    // lock writes. A write-back that failed, or that overlapped another, leaves
    // it unknown, and the next one asks the store again.
    remote: null,
    writing: 0,
    watchStore: function() {
      const IDBFS = FS.filesystems.IDBFS;
      const syncfs = IDBFS.syncfs;
      const stored = (mount, callback) => drillWeb.remote ? callback(null, drillWeb.remote) :
                                                              IDBFS.getRemoteSet(mount, callback);
      const writeBack = (mount, callback) => {
        drillWeb.writing++;
        const finish = (error, known) => {
          drillWeb.writing--;
          drillWeb.remote = !error && known && drillWeb.writing === 0 ? known : null;
          callback(error);
        };
        IDBFS.getLocalSet(mount, (error, local) => {
          if (error) return finish(error);
          stored(mount, (error, remote) => {
            if (error) return finish(error);
            try {
              IDBFS.reconcile(local, remote, (error) => finish(error, {
                type: 'remote', db: remote.db, entries: local.entries}));
            } catch (error) {
              finish(error);  // the store closed under the tab (its data cleared)
            }
          });
        });
      };
      IDBFS.syncfs = function(mount, populate, callback) {
        if (!populate && !drillWeb.dirty) {
          callback(null);
          return;
        }
        if (populate) return syncfs(mount, populate, callback);
        const start = performance.now();
        drillWeb.dirty = false;
        writeBack(mount, (error) => {
          drillWeb.syncs.push(performance.now() - start);
          if (error) {
            // Nothing is lost from memory: the next wait tries again.
            drillWeb.dirty = true;
            Module.drillPage.storageFailed(error);
          } else {
            Module.drillPage.storageWorks();
          }
          callback(error);
        });
      };
    },

    // While the program sleeps, writes back what changed without a flush (a
    // tab that goes into the background may be frozen or discarded next).
    storeWhileAsleep: function() {
      if (drillWeb.wake && drillWeb.dirty) FS.syncfs(false, () => {});
    },

    // Writes the folder back when it changed; `done` gets the error, or null.
    sync: function(done) {
      if (!drillWeb.dirty) { done(null); return; }
      FS.syncfs(false, done);
    },

    // Calls `call` with the text as a C string on the program's stack.
    withText: function(text, call) {
      const top = stackSave();
      try {
        return call(allocateUTF8OnStack(text));
      } finally {
        stackRestore(top);
      }
    },

    // Ends the wait that sleeps (from an event handler: in a microtask).
    input: function() {
      const wake = drillWeb.wake;
      if (!wake) { drillWeb.pending = true; return; }
      drillWeb.wake = null;
      if (drillWeb.timer !== null) {
        clearTimeout(drillWeb.timer);
        drillWeb.timer = null;
      }
      queueMicrotask(wake);
    },

    // Where the device takes a key's name, asked once: a key press is then
    // one call into the program.
    keyName: {device: 0, at: 0, size: 0},

    keyDown: function(event) {
      const device = drillWeb.device;
      if (!device || event.isComposing) return;
      drillWeb.keyAt = event.timeStamp;
      const name = drillWeb.keyName;
      if (name.device !== device) {
        name.at = Module['_drill_key_name'](device);
        name.size = Module['_drill_key_name_size']();
        name.device = device;
      }
      stringToUTF8(event.key, name.at, name.size);
      const action = Module['_drill_key_down'](device, event.ctrlKey, event.altKey, event.metaKey);
      if (action & 1) event.preventDefault();
      if (action & 2) Module.drillPage.toggleFullscreen();
      drillWeb.input();
    },

    text: function(utf8) {
      if (!drillWeb.device || !utf8) return;
      drillWeb.withText(utf8, (text) => Module['_drill_text'](drillWeb.device, text));
      drillWeb.input();
    },

    // The pointer in the canvas's device pixels; the device maps them to the
    // picture by the rule it draws with.
    pointer: function(event, buttons) {
      if (!drillWeb.device) return;
      const canvas = Module.drillPage.canvas;
      const rect = canvas.getBoundingClientRect();
      const x = Math.floor((event.clientX - rect.left) * canvas.width / rect.width);
      const y = Math.floor((event.clientY - rect.top) * canvas.height / rect.height);
      Module['_drill_pointer'](drillWeb.device, x, y, buttons);
      drillWeb.input();
    },

    // The canvas took a new size (a resize, a rotation, a zoom): drawn anew at once.
    resize: function() {
      if (drillWeb.device) {
        const canvas = Module.drillPage.canvas;
        Module['_drill_resize'](drillWeb.device, canvas.width, canvas.height);
      }
    },

    listen: function() {
      const page = Module.drillPage;
      const canvas = page.canvas;
      canvas.addEventListener('keydown', drillWeb.keyDown);
      // A finger or a pen counts as the left button; the mouse as itself.
      const buttons = (event) => event.pointerType === 'mouse' ? (event.buttons & 3) : 
                                 (event.type === 'pointerup' || event.type === 'pointercancel' ? 0 : 1);
      canvas.addEventListener('pointerdown', (event) => {
        canvas.focus({preventScroll: true});
        if (page.textInput && drillWeb.textEntry) page.textInput.focus({preventScroll: true});
        if (event.pointerType !== 'mouse') canvas.setPointerCapture(event.pointerId);
        event.preventDefault();
        drillWeb.pointer(event, buttons(event));
      });
      for (const type of ['pointermove', 'pointerup', 'pointercancel']) {
        canvas.addEventListener(type, (event) => drillWeb.pointer(event, buttons(event)));
      }
      canvas.addEventListener('contextmenu', (event) => event.preventDefault());
      // The text field's input: named keys as key presses, typed text (from any
      // keyboard, the on-screen one too) as it arrives.
      const input = page.textInput;
      if (input) {
        input.addEventListener('keydown', (event) => {
          if (event.key.length === 1 && !event.ctrlKey && !event.metaKey) return;
          drillWeb.keyDown(event);
        });
        input.addEventListener('input', () => {
          const typed = input.value;
          input.value = '';
          drillWeb.text(typed);
        });
      }
    },
    textEntry: false,
  },

  drill_web_attach__deps: ['$drillWeb'],
  drill_web_attach: function(device) {
    drillWeb.device = device;
    if (!device) return;
    drillWeb.context = Module.drillPage.canvas.getContext('2d', {alpha: false});
    // A folder the page made before the program started is not stored yet;
    // what is stored, the page has read.
    drillWeb.dirty = !!Module.drillPage.unstored;
    drillWeb.remote = Module.drillPage.storedSet || null;
    drillWeb.track(Module.drillPage.dataFolder);
    drillWeb.watchStore();
    drillWeb.listen();
    Module.drillWeb = drillWeb;
  },

  drill_web_canvas_size: function() {
    const canvas = Module.drillPage.canvas;
    return canvas.width << 16 | canvas.height;
  },

  // The image data is a view of the device's pixels, made anew only when they
  // moved, changed their size or the memory grew: a key that redraws a part of
  // the size drawn last reuses it, and putting the pixels on the canvas is the
  // one copy.
  drill_web_present__deps: ['$drillWeb'],
  drill_web_present: function(pixels, width, height, x, y) {
    let image = drillWeb.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels ||
        image.width !== width || image.height !== height) {
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
      image = drillWeb.image = new ImageData(bytes, width, height);
    }
    drillWeb.context.putImageData(image, x, y);
    drillWeb.presentAt = performance.now();
  },

  drill_web_wait__deps: ['$drillWeb'],
  drill_web_wait: function(milliseconds) {
    return Asyncify.handleSleep((wakeUp) => {
      drillWeb.sync(() => {
        if (drillWeb.pending) {
          drillWeb.pending = false;
          setTimeout(wakeUp, 0);
          return;
        }
        drillWeb.wake = () => { drillWeb.wakeUps++; wakeUp(); };
        if (milliseconds >= 0) drillWeb.timer = setTimeout(drillWeb.input, milliseconds);
        Module.drillPage.waiting(milliseconds);
      });
    });
  },

  drill_web_finish__deps: ['$drillWeb'],
  drill_web_finish: function(status) {
    return Asyncify.handleSleep((wakeUp) => {
      drillWeb.sync((error) => {
        drillWeb.device = 0;
        Module.drillPage.ended(status, error);
        setTimeout(wakeUp, 0);
      });
    });
  },

  drill_web_now: function(fields) {
    const clock = Module.drillPage.clock;
    const now = clock ? new Date(clock.getTime()) : new Date();
    const values = [now.getHours(), now.getMinutes(), now.getSeconds(), now.getDate(),
                    now.getMonth() + 1, now.getFullYear()];
    HEAP32.set(values, fields >> 2);
    return now.getMilliseconds();
  },

  drill_web_seed: function() {
    return Module.drillPage.seed >>> 0;
  },

  drill_web_pointer: function(visible) {
    Module.drillPage.canvas.style.cursor = visible ? 'default' : 'none';
  },

  drill_web_text_entry__deps: ['$drillWeb'],
  drill_web_text_entry: function(open) {
    drillWeb.textEntry = !!open;
    const page = Module.drillPage;
    if (!page.textInput) return;
    if (open) {
      page.textInput.focus({preventScroll: true});
    } else if (document.activeElement === page.textInput) {
      page.canvas.focus({preventScroll: true});
    }
  },

  drill_web_beep: function() {
    Module.drillPage.beep();
  },

  drill_web_line: function(error, utf8) {
    const line = UTF8ToString(utf8);
    if (error) console.warn(line); else console.log(line);
  },
});
