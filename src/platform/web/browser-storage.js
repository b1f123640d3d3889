// The data folder's copy in the browser, and which of the page's open tabs owns it.
//
// The copy lives in IndexedDB in the layout Emscripten's IDBFS used (a database named after the
// folder, version 21, store "FILE_DATA" with a "timestamp" index, one entry per path holding
// {timestamp, mode, contents}), so what earlier builds stored loads unchanged. Unlike IDBFS's
// sync it stores only the entries this tab changed or removed, never a mirror of its own
// folder over what is there; it loads every sound entry and drops broken ones instead of
// refusing the whole store; and it reports every failed write (a full quota above all). A load
// that fails is tried again, and one that keeps failing leaves the folder empty and says so, so
// the game runs without saving rather than on an empty folder that it would store over the
// player's records. Each write is committed as soon as it is queued, and a page that is hidden
// or closing writes at once, so a reload right after a save finds it.
//
// Only one tab at a time owns the copy, through a Web Lock named after the folder: a tab that
// opens while another owns it asks that one to hand over (the other stores what it has, stops
// and says so), and takes the lock once it is released, so each owner starts from the last
// one's records. A tab that does not answer (frozen in the background, where it stored
// everything when it was hidden) loses the lock after a few seconds.
//
// Names are quoted where the closure compiler has no externs for them.
var orbBrowserStorage = {
  version: 21,
  storeName: 'FILE_DATA',
  handOverWaitMs: 3000,
  // How long an open may wait for an older copy of the page to let go of the store, and how
  // long a load may take at all, before it counts as failed; and the pauses before each retry
  // of a failed load (a busy browser can fail one now and then).
  blockedWaitMs: 5000,
  loadWaitMs: 20000,
  loadRetryMs: [250, 1000],
  folder: '',
  db: null,
  // Path -> modification time (ms) of each entry as this tab last loaded or stored it.
  known: {},
  release: null,
  // The hand-over's release, called once this tab's last copy is stored.
  releaseWhenStored: null,
  persistAsked: false,
  played: false,

  // The page's record of the storage, read by its tests: {owner, handedOver, lost, loaded (how
  // many entries the store held), broken (those dropped), persisted (null until asked),
  // lastError (of the last copy; empty when it was stored), loadAttempts (opens and reads the
  // load took)}.
  record: function() {
    var page = window['orbPage'] = window['orbPage'] || {};
    return page['storage'] = page['storage'] || {'owner': false, 'handedOver': false, 'lost': false,
      'loaded': 0, 'broken': [], 'persisted': null, 'lastError': ''};
  },

  errorText: function(err) {
    if (!err) return 'unknown error';
    return (err.name ? err.name + ': ' : '') + (err.message || String(err));
  },

  // The claim and load of the data folder, begun as soon as the page's code has run (the end of
  // this file), while a page opened afresh still downloads the game's module: what they hear
  // waits for the game's own claim (follow).
  early: null,

  // Claims `folder` and loads it once owned; keeps what it hears for follow().
  begin: function(folder) {
    var early = orbBrowserStorage.early = {folder: folder, heard: [], listener: null};
    var tell = function(name, args) {
      if (early.listener) early.listener[name].apply(null, args);
      else early.heard.push([name, args]);
    };
    orbBrowserStorage.claim(folder, function(note) {
      try {
        FS.mkdir(folder);
      } catch (e) {
      }
      tell('owned', [note]);
      orbBrowserStorage.load(folder, function(err, broken) { tell('loaded', [err, broken, note]); });
    }, function(release) {
      tell('handOver', [release]);
    }, function() {
      tell('lost', []);
    });
  },

  // Calls listener's 'owned'(note), 'loaded'(error, broken, note), 'handOver'(release) and
  // 'lost'() with what the claim of `folder` heard so far, a moment after this call as an answer
  // of the browser would come, and with what it hears from then on.
  follow: function(folder, listener) {
    var early = orbBrowserStorage.early;
    if (!early || early.folder !== folder || early.listener) {
      orbBrowserStorage.begin(folder);
      early = orbBrowserStorage.early;
    }
    Promise.resolve().then(function() {
      early.heard.splice(0).forEach(function(told) { listener[told[0]].apply(null, told[1]); });
      early.listener = listener;
    });
  },

  // Calls owned() once this tab owns the data folder; lost() when another tab took it over
  // without asking, handOver(release) when another tab asks for it.
  claim: function(folder, owned, handOver, lost) {
    var locks = navigator['locks'];
    var record = orbBrowserStorage.record();
    if (!locks || typeof locks['request'] !== 'function') {
      // Web Locks need a secure address (https or localhost): on plain http another tab of the
      // page could still overwrite what this one stored.
      owned('no Web Locks here (a plain-http address or an old browser), so another tab of the page could overwrite these records');
      return;
    }
    var name = 'orblify-data:' + folder;
    var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
    // The request (1 at once if free, 2 waiting, 3 taking over) whose lock this tab holds.
    var holder = 0;
    var hold = function(request) {
      holder = request;
      record['owner'] = true;
      if (channel) channel.onmessage = function(e) {
        if (e.data !== 'hand-over' || !orbBrowserStorage.release) return;
        handOver(function() {
          record['owner'] = false;
          record['handedOver'] = true;
          var release = orbBrowserStorage.release;
          orbBrowserStorage.release = null;
          if (release) release();
        });
      };
      owned('');
      return new Promise(function(resolve) { orbBrowserStorage.release = resolve; });
    };
    // Only the lock held counts: the waiting request's lock taken over by this tab's own steal
    // is not another tab's doing.
    var takenFrom = function(request) {
      return function(err) {
        if (err && err.name === 'AbortError' && record['owner'] && holder === request) whenTaken();
      };
    };
    // The first request, the page's own when it made it already (shell.html): the same
    // {ifAvailable} request, asked for while the game downloaded.
    var firstRequest = function(name, granted) {
      var early = window['orbEarlyLock'];
      window['orbEarlyLock'] = null;
      if (!early || early['name'] !== name) return locks['request'](name, {'ifAvailable': true}, granted);
      var answer = function() { early['granted']['release'](granted(early['granted']['lock'])); };
      if (early['granted']) answer();
      else early['waiting'].push(answer);
      return early['request'];
    };
    var whenTaken = function() {
      record['owner'] = false;
      record['lost'] = true;
      orbBrowserStorage.release = null;
      lost();
    };
    firstRequest(name, function(lock) {
      if (lock) return hold(1);
      // Another tab owns it: ask it to hand over, and take the lock over if it cannot answer.
      var waiting = typeof AbortController === 'function' ? new AbortController() : null;
      var stealing = false;
      var timer = setTimeout(function() {
        stealing = true;
        if (waiting) waiting.abort();
        locks['request'](name, {'steal': true}, function() { return hold(3); }).catch(takenFrom(3));
      }, orbBrowserStorage.handOverWaitMs);
      var options = waiting ? {'signal': waiting.signal} : {};
      locks['request'](name, options, function(lock) {
        clearTimeout(timer);
        // Granted just as the wait ran out: the steal already asked for takes it (from this
        // request), so this one lets go at once instead of loading a second time.
        if (stealing) return null;
        return hold(2);
      }).catch(takenFrom(2));
      if (channel) channel.postMessage('hand-over');
      return null;
    }).catch(takenFrom(1));
  },

  // Calls done(error, db, worthRetrying) once. A connection that opens after done was called with
  // an error (an open that waited too long) is closed at once.
  openDatabase: function(folder, done) {
    var request;
    var answered = false;
    var answer = function(err, db, again) {
      if (answered) {
        if (db) db.close();
        return;
      }
      answered = true;
      clearTimeout(blockedTimer);
      if (db) {
        // A newer copy of the page that needs the store in a new layout asks this one to let go;
        // so does the browser when the site's data is cleared.
        db.onversionchange = function() { orbBrowserStorage.closeDatabase(); };
        db.onclose = function() { if (orbBrowserStorage.db === db) orbBrowserStorage.db = null; };
      }
      done(err, db, again);
    };
    var blockedTimer = null;
    try {
      request = indexedDB.open(folder, orbBrowserStorage.version);
    } catch (e) {
      answer(e, null, true);
      return;
    }
    request.onupgradeneeded = function() {
      var db = request.result;
      var store = db.objectStoreNames.contains(orbBrowserStorage.storeName)
        ? request.transaction.objectStore(orbBrowserStorage.storeName)
        : db.createObjectStore(orbBrowserStorage.storeName);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = function() { answer(null, request.result); };
    request.onerror = function(e) {
      e.preventDefault();
      answer(request.error, null, true);
    };
    // The older copy was asked to let go; the open goes on by itself once it has.
    request.onblocked = function() {
      if (blockedTimer === null && !answered) blockedTimer = setTimeout(function() {
        // Opening again would wait behind the same copy.
        answer(new Error('the storage is held open by an older copy of the page'), null, false);
      }, orbBrowserStorage.blockedWaitMs);
    };
  },

  closeDatabase: function() {
    var db = orbBrowserStorage.db;
    orbBrowserStorage.db = null;
    if (db) db.close();
  },

  // What is wrong with a stored entry, or '' when it can be loaded.
  brokenReason: function(path, entry) {
    var prefix = orbBrowserStorage.folder + '/';
    if (typeof path !== 'string' || path.indexOf(prefix) !== 0 || /(^|\/)\.\.?(\/|$)/.test(path.slice(prefix.length)))
      return 'not a path inside the data folder';
    if (!entry || typeof entry !== 'object') return 'no entry';
    var time = entry['timestamp'];
    if (!(time instanceof Date) || isNaN(time.getTime())) return 'no modification time';
    var mode = entry['mode'];
    if (typeof mode !== 'number') return 'no file mode';
    if (FS.isDir(mode)) return '';
    if (!FS.isFile(mode)) return 'node type not supported';
    var contents = entry['contents'];
    if (!(contents instanceof Uint8Array) && !Array.isArray(contents)) return 'no contents';
    return '';
  },

  // Loads every sound entry into the folder and drops the broken ones from the store; calls
  // done(error, broken) once, with broken = ["PATH: REASON", ...]. A load that fails is tried
  // again a few times; one that waited too long is not. The folder is filled only by a load
  // that read the whole store, and never after done reported an error.
  load: function(folder, done) {
    orbBrowserStorage.folder = folder;
    var retries = orbBrowserStorage.loadRetryMs.slice();
    var record = orbBrowserStorage.record();
    record['loadAttempts'] = 0;
    var attempt = function() {
      var settled = false;
      record['loadAttempts']++;
      var settle = function(err, broken, again) {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        if (!err) return done(null, broken);
        orbBrowserStorage.closeDatabase();
        if (again && retries.length) return setTimeout(attempt, retries.shift());
        done(err, []);
      };
      var timer = setTimeout(function() {
        settle(new Error('the storage did not answer within ' + orbBrowserStorage.loadWaitMs / 1000 + ' s'), [], false);
      }, orbBrowserStorage.loadWaitMs);
      orbBrowserStorage.readStore(folder, settle, function() { return !settled; });
    };
    attempt();
  },

  // One load: settle(error, broken, worthRetrying). Does nothing more once wanted() is false.
  readStore: function(folder, settle, wanted) {
    orbBrowserStorage.openDatabase(folder, function(err, db, again) {
      if (err) return settle(err, [], again);
      if (!wanted()) return db.close();
      orbBrowserStorage.db = db;
      var entries = [];
      var transaction;
      try {
        transaction = db.transaction([orbBrowserStorage.storeName], 'readonly');
      } catch (e) {
        return settle(e, [], true);
      }
      var cursor = transaction.objectStore(orbBrowserStorage.storeName).openCursor();
      cursor.onsuccess = function() {
        var at = cursor.result;
        if (!at) return;
        entries.push([at.key, at.value]);
        at['continue']();
      };
      transaction.onabort = function() { settle(transaction.error || new Error('reading the storage stopped'), [], true); };
      transaction.oncomplete = function() {
        if (!wanted()) return;
        var broken = [];
        var drop = [];
        // Folders come before the files in them.
        entries.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
        entries.forEach(function(pair) {
          var path = pair[0], entry = pair[1];
          var reason = orbBrowserStorage.brokenReason(path, entry);
          if (!reason) {
            try {
              var time = entry['timestamp'].getTime();
              if (FS.isDir(entry['mode'])) {
                FS.mkdirTree(path);
              } else {
                // A file whose folder was never stored gets the folder back.
                FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
                FS.writeFile(path, new Uint8Array(entry['contents']));
              }
              FS.utime(path, time, time);
              orbBrowserStorage.known[path] = time;
            } catch (e) {
              reason = orbBrowserStorage.errorText(e);
            }
          }
          if (reason) {
            broken.push(String(path) + ': ' + reason);
            drop.push(path);
          }
        });
        orbBrowserStorage.record()['broken'] = broken;
        orbBrowserStorage.record()['loaded'] = entries.length;
        if (!drop.length) return settle(null, broken);
        // Dropped from the store too, so the next visit does not meet them again; if that
        // fails they are simply dropped again then.
        try {
          var cleanup = db.transaction([orbBrowserStorage.storeName], 'readwrite');
          var store = cleanup.objectStore(orbBrowserStorage.storeName);
          drop.forEach(function(path) { store['delete'](path); });
        } catch (e) {
        }
        settle(null, broken);
      };
    });
  },

  // Every entry under the folder: path -> {time, mode}.
  localEntries: function() {
    var found = {};
    var walk = function(dir) {
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        found[path] = {time: stat.mtime.getTime(), mode: stat.mode};
        if (FS.isDir(stat.mode)) walk(path);
      });
    };
    walk(orbBrowserStorage.folder);
    return found;
  },

  // Stores what changed here since it was last loaded or stored, and removes what was removed
  // here; calls done(error) once the store holds it (error null) or refused it.
  store: function(reported) {
    var done = function(err) {
      orbBrowserStorage.record()['lastError'] = err ? orbBrowserStorage.errorText(err) : '';
      reported(err);
    };
    orbBrowserStorage.askToPersist();
    var db = orbBrowserStorage.db;
    if (!db) return done(new Error('the storage is not open'));
    var local, transaction;
    // Modification times count milliseconds: a file written again within the millisecond of
    // this copy would look unchanged to the next one, so such a file counts as not yet stored.
    var now = Date.now();
    try {
      local = orbBrowserStorage.localEntries();
      var known = orbBrowserStorage.known;
      var puts = Object.keys(local).filter(function(path) { return known[path] !== local[path].time; });
      var removals = Object.keys(known).filter(function(path) { return !local[path]; });
      if (!puts.length && !removals.length) return done(null);
      transaction = db.transaction([orbBrowserStorage.storeName], 'readwrite');
      var store = transaction.objectStore(orbBrowserStorage.storeName);
      puts.forEach(function(path) {
        var entry = {'timestamp': new Date(local[path].time), 'mode': local[path].mode};
        if (FS.isFile(local[path].mode)) entry['contents'] = FS.readFile(path);
        store.put(entry, path);
      });
      removals.forEach(function(path) { store['delete'](path); });
    } catch (e) {
      return done(e);
    }
    var finished = false;
    var finish = function(err) {
      if (finished) return;
      finished = true;
      if (!err) {
        puts.forEach(function(path) { orbBrowserStorage.known[path] = local[path].time < now ? local[path].time : -1; });
        removals.forEach(function(path) { delete orbBrowserStorage.known[path]; });
      }
      done(err);
    };
    transaction.oncomplete = function() { finish(null); };
    // Committed now rather than once this page has heard every request succeed: a page that is
    // busy (a slow phone ending a game) or closing (a reload right after a save) may never get
    // there, and the browser then drops the write with the page.
    if (typeof transaction.commit === 'function') transaction.commit();
    // A full quota aborts the transaction at its commit; a failed request errors first.
    transaction.onabort = function() { finish(transaction.error || new Error('the browser stopped the write')); };
    // A failed request aborts the whole transaction (its default action), so a copy is stored
    // whole or not at all.
    transaction.onerror = function(e) { finish(e.target && e.target.error ? e.target.error : transaction.error); };
  },

  // Once the player has played (a tap or a key went to the page before this write), asks the
  // browser to keep the storage under pressure instead of clearing it with the site's other
  // data. Some browsers ask the player, which a page that was only opened should not cause.
  watchForPlay: function() {
    var note = function() {
      orbBrowserStorage.played = true;
      document.removeEventListener('pointerup', note, true);
      document.removeEventListener('keydown', note, true);
    };
    document.addEventListener('pointerup', note, true);
    document.addEventListener('keydown', note, true);
  },

  askToPersist: function() {
    if (orbBrowserStorage.persistAsked || !orbBrowserStorage.played) return;
    orbBrowserStorage.persistAsked = true;
    var storage = navigator['storage'];
    if (!storage || typeof storage['persist'] !== 'function') return;
    storage['persist']().then(function(granted) {
      orbBrowserStorage.record()['persisted'] = !!granted;
    }, function() {
      orbBrowserStorage.record()['persisted'] = false;
    });
  }
};

// The game's data folder (kBrowserDataFolder in BrowserStorage.h), once this whole script has
// run and its file system is there.
if (typeof navigator === 'object') Promise.resolve().then(function() { orbBrowserStorage.begin('/orblify-data'); });
