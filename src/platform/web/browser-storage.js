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
// Where the browser has no Web Locks (a plain-http address is no secure context; older browsers
// lack them) the store itself names its owner: entries keyed ['owner', N] (no path, so never a
// file), the latest holding {tab, hidden}. A tab takes the data by adding the next number in
// one transaction that reads the latest, and every write of the owner of N adds and removes
// N + 1 in its own transaction: once a newer tab took it, that add fails and the whole write is
// undone, so no tab ever stores over what a newer owner loaded, whatever it missed hearing.
// Transactions on the store run in the order they were begun, so each owner loads after
// everything the one before stored. The owner notes in the same writes whether it is hidden: one
// in the background stored everything as it went there, so a newer tab takes the data from it
// at once, without waiting for an answer a frozen tab cannot give; one on screen is asked over
// a BroadcastChannel first, answers at once, stores what it has, stops and says so, and only
// then does the newer tab take it (after a few seconds without an answer, or a longer while
// after one: a tab that crashed on screen). A page that is closed or reloaded notes that it is
// hidden as it goes, and one closed while it hands over says it did.
//
// Names are quoted where the closure compiler has no externs for them.
var orbBrowserStorage = {
  version: 21,
  storeName: 'FILE_DATA',
  handOverWaitMs: 3000,
  askAgainMs: 250,
  // Where the store names its owner: the number of this tab's claim (0 while it owns nothing
  // that way), whether the owner entry says it is hidden (null when unknown), and what this tab
  // calls when one of its writes finds that a newer tab took the data.
  claimNumber: 0,
  claimHidden: null,
  whenTaken: null,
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

  // The page's record of the storage, read by its tests: {owner, handedOver, lost, claimed (how
  // this tab got the data: "at once", "handed over" or "without an answer"), loaded (how many
  // entries the store held), broken (those dropped), persisted (null until asked), lastError
  // (of the last copy; empty when it was stored), loadAttempts (opens and reads the load took)}.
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
    orbBrowserStorage.claim(folder, function(err) {
      try {
        FS.mkdir(folder);
      } catch (e) {
      }
      tell('owned', []);
      if (err) return tell('loaded', [err, []]);
      orbBrowserStorage.load(folder, function(err, broken) { tell('loaded', [err, broken]); });
    }, function(release) {
      tell('handOver', [release]);
    }, function() {
      tell('lost', []);
    });
  },

  // Calls listener's 'owned'(), 'loaded'(error, broken), 'handOver'(release) and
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

  // Calls owned() once this tab owns the data folder (owned(error) when the browser's storage
  // could not even tell who owns it); lost() when another tab took it over without asking,
  // handOver(release) when another tab asks for it.
  claim: function(folder, owned, handOver, lost) {
    var locks = navigator['locks'];
    var record = orbBrowserStorage.record();
    if (!locks || typeof locks['request'] !== 'function') return orbBrowserStorage.claimInStore(folder, owned, handOver, lost);
    var name = 'orblify-data:' + folder;
    var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
    // The request (1 at once if free, 2 waiting, 3 taking over) whose lock this tab holds.
    var holder = 0;
    var handing = false;
    var hold = function(request) {
      holder = request;
      record['owner'] = true;
      record['claimed'] = ['at once', 'handed over', 'without an answer'][request - 1];
      if (channel) channel.onmessage = function(e) {
        if (e.data !== 'hand-over' || !orbBrowserStorage.release || handing) return;
        handing = true;
        handOver(function() {
          record['owner'] = false;
          record['handedOver'] = true;
          var release = orbBrowserStorage.release;
          orbBrowserStorage.release = null;
          if (release) release();
        });
      };
      owned(null);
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
      // Asked again until the lock comes: the owner hears nothing before its own claim ran,
      // which may come a while after its page took the lock (shell.html).
      var asking = channel ? setInterval(function() { channel.postMessage('hand-over'); }, orbBrowserStorage.askAgainMs) : null;
      var timer = setTimeout(function() {
        clearInterval(asking);
        stealing = true;
        if (waiting) waiting.abort();
        locks['request'](name, {'steal': true}, function() { return hold(3); }).catch(takenFrom(3));
      }, orbBrowserStorage.handOverWaitMs);
      var options = waiting ? {'signal': waiting.signal} : {};
      locks['request'](name, options, function(lock) {
        clearTimeout(timer);
        clearInterval(asking);
        // Granted just as the wait ran out: the steal already asked for takes it (from this
        // request), so this one lets go at once instead of loading a second time.
        if (stealing) return null;
        return hold(2);
      }).catch(takenFrom(2));
      if (channel) channel.postMessage('hand-over');
      return null;
    }).catch(takenFrom(1));
  },

  // This page's name among the page's open tabs.
  tab: Date.now().toString(36) + Math.random().toString(36).slice(2),

  // The claim where the store names its owner (see the top of this file); the same calls as
  // claim's. The tabs talk over a BroadcastChannel in messages {kind, tab (the sender), ...}:
  // "hand-over" (to the owner named), "answer" (that owner heard), "handed-over" (it stored
  // all and stopped) and "taken" (a tab took the data as claim number N).
  claimInStore: function(folder, owned, handOver, lost) {
    var self = orbBrowserStorage;
    var record = self.record();
    var tab = self.tab;
    var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('orblify-data:' + folder) : null;
    var say = function(message) {
      message['tab'] = tab;
      if (channel) channel.postMessage(message);
    };
    var claiming = true;   // until this tab owns the data (or could not tell who does)
    var asked = false;     // a newer tab asked for the data while this one was taking it
    var handing = false;
    var waiting = null;    // {owner, timer} while this tab waits for the owner on screen
    var handOverNow = function() {
      asked = false;
      handing = true;
      handOver(function() {
        self.claimNumber = 0;
        record['owner'] = false;
        record['handedOver'] = true;
        say({'kind': 'handed-over'});
      });
    };
    self.whenTaken = function() {
      if (!self.claimNumber) return;
      self.claimNumber = 0;
      record['owner'] = false;
      record['lost'] = true;
      lost();
    };
    var take = function(how) {
      self.retried(function(settle, wanted) {
        var claim = function(err, db, again) {
          if (err) return settle(err, null, again);
          if (!wanted()) return db === self.db || db.close();
          self.db = db;
          self.claimOwnership(db, tab, !!how, settle);
        };
        if (self.db) claim(null, self.db);
        else self.openDatabase(folder, claim);
      }, function(err, claim) {
        if (err) {
          claiming = false;
          return owned(err);
        }
        if (claim.owner) return ask(claim.owner);
        claiming = false;
        self.claimNumber = claim.number;
        self.claimHidden = claim.hidden;
        record['owner'] = true;
        record['claimed'] = how || 'at once';
        say({'kind': 'taken', 'number': claim.number});
        owned(null);
        if (asked) handOverNow();
      });
    };
    // Until the owner answers (a tab frozen or crashed on screen does not), and then while it
    // stores what it has.
    var wait = function(ms) {
      clearTimeout(waiting.timer);
      waiting.timer = setTimeout(function() {
        waiting = null;
        take('without an answer');
      }, ms);
    };
    var ask = function(owner) {
      waiting = {owner: owner, timer: null};
      wait(self.handOverWaitMs);
      say({'kind': 'hand-over', 'owner': owner});
    };
    if (channel) channel.onmessage = function(e) {
      var message = e.data || {};
      var kind = message['kind'];
      if (kind === 'hand-over' && message['owner'] === tab) {
        if (!claiming && !self.claimNumber) return say({'kind': 'handed-over'});
        say({'kind': 'answer'});
        if (claiming) asked = true;
        else if (!handing) handOverNow();
      } else if (waiting && message['tab'] === waiting.owner && kind === 'answer') {
        wait(self.loadWaitMs);
      } else if (waiting && message['tab'] === waiting.owner && kind === 'handed-over') {
        clearTimeout(waiting.timer);
        waiting = null;
        take('handed over');
      } else if (kind === 'taken' && self.claimNumber && message['number'] > self.claimNumber) {
        self.whenTaken();
      }
    };
    // Its last copy is begun by now, and so stored before the newer tab can take the data.
    window.addEventListener('pagehide', function() {
      if (handing && self.claimNumber) say({'kind': 'handed-over'});
    });
    take('');
  },

  // Entries of the store that name its owner: ['owner', N], after every path.
  ownerKeys: function() { return IDBKeyRange.bound(['owner', -Infinity], ['owner', Infinity]); },

  // One transaction that reads the store's latest owner and, unless `force` is false and that
  // is another tab on screen, makes `tab` the next; settle(error, claim) with claim {owner}
  // (the tab on screen) or {number, hidden}.
  claimOwnership: function(db, tab, force, settle) {
    var claim = null;
    var transaction;
    try {
      transaction = db.transaction([orbBrowserStorage.storeName], 'readwrite');
    } catch (e) {
      return settle(e, null, true);
    }
    var store = transaction.objectStore(orbBrowserStorage.storeName);
    var cursor = store.openCursor(orbBrowserStorage.ownerKeys(), 'prev');
    cursor.onsuccess = function() {
      var latest = cursor.result;
      var owner = latest ? latest.value : null;
      if (!force && owner && !owner['hidden']) {
        claim = {owner: owner['tab']};
        return;
      }
      var hidden = document.visibilityState === 'hidden';
      var number = latest ? latest.key[1] + 1 : 1;
      store.add({'tab': tab, 'hidden': hidden}, ['owner', number]);
      if (latest) store['delete'](latest.key);
      claim = {number: number, hidden: hidden};
    };
    transaction.oncomplete = function() { settle(null, claim); };
    transaction.onabort = function() { settle(transaction.error || new Error('the browser stopped the claim'), null, true); };
  },

  // Makes `store`'s transaction, a write of this tab's, undo itself if a newer tab took the data
  // (see the top of this file), and notes there whether this tab is hidden now (`leaving`: as
  // good as hidden) when that changed. Returns ended(error), to be called once the transaction
  // ended, which tells whether it was undone for that reason. Does nothing where the lock
  // decides.
  guardWrite: function(store, leaving) {
    var self = orbBrowserStorage;
    var number = self.claimNumber;
    var taken = false;
    if (!number) return function() { return false; };
    var next = ['owner', number + 1];
    store.add(true, next).onerror = function() { taken = true; };
    store['delete'](next);
    var hidden = leaving || document.visibilityState === 'hidden';
    if (hidden !== self.claimHidden) {
      store.put({'tab': self.tab, 'hidden': hidden}, ['owner', number]);
      self.claimHidden = hidden;
    }
    return function(err) {
      if (err) self.claimHidden = null;
      if (!taken) return false;
      if (self.whenTaken) self.whenTaken();
      return true;
    };
  },

  // Notes in the store that this tab went to the background or came back (`leaving`: it is
  // being closed), where the store names its owner. A tab that finds that it lost the data
  // meanwhile hears so (lost) now, before the player plays on there.
  noteVisibility: function(leaving) {
    var self = orbBrowserStorage;
    var db = self.db;
    if (!self.claimNumber || !db) return;
    var hidden = leaving || document.visibilityState === 'hidden';
    if (hidden === self.claimHidden) return;
    var transaction, ended;
    try {
      transaction = db.transaction([self.storeName], 'readwrite');
      ended = self.guardWrite(transaction.objectStore(self.storeName), leaving);
    } catch (e) {
      return;
    }
    if (typeof transaction.commit === 'function') transaction.commit();
    transaction.onabort = function() { ended(transaction.error || new Error('the browser stopped the write')); };
  },

  // Runs work(settle, wanted) until it settles (settle(error, result, worthRetrying)) without an
  // error, again after each pause of loadRetryMs while it fails in a way worth retrying, each
  // attempt within loadWaitMs; calls done(error, result) once. `attempted` is told each attempt.
  retried: function(work, done, attempted) {
    var retries = orbBrowserStorage.loadRetryMs.slice();
    var attempt = function() {
      var settled = false;
      if (attempted) attempted();
      var settle = function(err, result, again) {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        if (!err) return done(null, result);
        orbBrowserStorage.closeDatabase();
        if (again && retries.length) return setTimeout(attempt, retries.shift());
        done(err, null);
      };
      var timer = setTimeout(function() {
        settle(new Error('the storage did not answer within ' + orbBrowserStorage.loadWaitMs / 1000 + ' s'), null, false);
      }, orbBrowserStorage.loadWaitMs);
      work(settle, function() { return !settled; });
    };
    attempt();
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
    var record = orbBrowserStorage.record();
    record['loadAttempts'] = 0;
    orbBrowserStorage.retried(function(settle, wanted) {
      orbBrowserStorage.readStore(folder, settle, wanted);
    }, function(err, broken) {
      done(err, err ? [] : broken);
    }, function() { record['loadAttempts']++; });
  },

  // One load: settle(error, broken, worthRetrying). Does nothing more once wanted() is false.
  readStore: function(folder, settle, wanted) {
    var read = function(err, db, again) {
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
      // Every key but the owner's entries, which sort after all paths.
      var cursor = transaction.objectStore(orbBrowserStorage.storeName).openCursor(IDBKeyRange.upperBound([], true));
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
    };
    // Open already when the claim opened it.
    if (orbBrowserStorage.db) read(null, orbBrowserStorage.db);
    else orbBrowserStorage.openDatabase(folder, read);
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
      var ended = orbBrowserStorage.guardWrite(store, false);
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
      if (ended(err)) err = new Error('another tab of the page took the data folder over');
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
