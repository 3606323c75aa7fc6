// The page's side of the forms run time (linked with --js-library): the canvas that is Form1,
// the frame holders kept as canvases of their own, drawing, what the page says when the program
// has ended or failed, and the input html5.h does not watch: fingers (pointer events), the
// page's size and density and the command buttons. What the page says of the program
// (loading, its state, ended, failed) is index.html's radialPage, told here. The C++ side
// (page_forms.cpp) decides what is drawn where, what input means and which stereo view the
// page's "View" control holds; every position and size here is in the canvas's backing-store
// pixels, but for the canvas's size on the page.
mergeInto(LibraryManager.library, {
  $RadialPage: {
    canvas: null,
    context: null,
    frames: [],
    forms: 0,  // the PageForms the page's input goes to; 0 once it is gone
    turns: null,  // the MessageChannel of radial_page_take_turn
    running: false,  // whether the page has been told the program runs: its first frame shown
    // Calls `changed` whenever the device pixel ratio changes (the browser zoomed, the window
    // moved to another screen), which fires no resize where the page's size in CSS pixels
    // happens to stay.
    watchDensity: function(changed) {
      if (!window.matchMedia) return;
      const watch = () => {
        const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
        query.addEventListener('change', () => {
          changed();
          watch();
        }, {once: true});
      };
      watch();
    },
    // The canvas shown a backing-store pixel to a device pixel: the browser lays it out, and
    // draws it, in whole CSS pixels or units of them (Chromium's layout units, 1/64; its
    // emulated ratios draw the canvas as a layer of whole CSS pixels), so a CSS size of no
    // whole number of device pixels (292.57 CSS pixels, 512 device pixels at a ratio of 1.75)
    // is drawn a device column or row short or long. So the canvas's box is the whole CSS
    // pixels at or above that size, and a transform scales it down to exactly the device
    // pixels of its backing store: by the device pixels the browser says the box covers
    // (devicePixelContentBoxSize, Chromium's, where it agrees with the box and the ratio), else
    // by the box's CSS size times the ratio, and then moved to begin on a whole device pixel.
    // The pointer is mapped through the shown size and place (clientPoint), transform included.
    sizes: null,  // the ResizeObserver, once made
    asked: {width: 0, height: 0},  // the CSS size radial_page_size asked for
    // The device pixels the browser last said the box covers, and for which box and ratio.
    covered: {across: 0, down: 0, width: 0, height: 0, ratio: 0},
    showCanvas: function() {
      const canvas = RadialPage.canvas;
      const asked = RadialPage.asked;
      const ratio = window.devicePixelRatio || 1;
      const style = canvas.style;
      // Only a view in whole device pixels a view pixel is fitted so: a view shrunk into the
      // room there is keeps the room's size, and the browser shrinks it.
      const whole = Math.abs(asked.width * ratio - canvas.width) < 0.01 &&
                    Math.abs(asked.height * ratio - canvas.height) < 0.01;
      const width = whole ? Math.ceil(asked.width - 1e-6) : asked.width;
      const height = whole ? Math.ceil(asked.height - 1e-6) : asked.height;
      style.width = width + 'px';
      style.height = height + 'px';
      style.maxWidth = whole ? 'none' : '';  // less than a CSS pixel over the room, never clamped
      const covered = RadialPage.covered;
      const told = covered.width === width && covered.height === height &&
                   covered.ratio === ratio && Math.abs(covered.across - width * ratio) <= 1 &&
                   Math.abs(covered.down - height * ratio) <= 1;
      const scaleX = whole ? canvas.width / (told ? covered.across : width * ratio) : 1;
      const scaleY = whole ? canvas.height / (told ? covered.down : height * ratio) : 1;
      // A browser that says which device pixels the box covers has put it on whole ones. Else
      // it is moved to the next whole device pixel, where the page's margin puts it between two
      // (16 CSS pixels at a zoom of 110% are 17.6 device pixels), as Chromium's emulated ratios
      // need.
      style.transform = '';
      const box = canvas.getBoundingClientRect();
      const left = (box.left + window.scrollX) * ratio;
      const top = (box.top + window.scrollY) * ratio;
      const right = whole && !told ? (Math.ceil(left - 1e-6) - left) / ratio : 0;
      const lower = whole && !told ? (Math.ceil(top - 1e-6) - top) / ratio : 0;
      const moved = right === 0 && lower === 0 ? '' : `translate(${right}px, ${lower}px) `;
      const scaled = scaleX === 1 && scaleY === 1 ? '' : `scale(${scaleX}, ${scaleY})`;
      style.transformOrigin = '0 0';
      style.transform = (moved + scaled).trim();
      RadialPage.watchDevicePixels();
    },
    watchDevicePixels: function() {
      if (RadialPage.sizes || typeof ResizeObserver === 'undefined') return;
      RadialPage.sizes = new ResizeObserver(entries => {
        const entry = entries[entries.length - 1];
        const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        if (!box) return;
        const last = RadialPage.covered;
        const covered = {across: box.inlineSize, down: box.blockSize,
                         width: parseFloat(RadialPage.canvas.style.width),
                         height: parseFloat(RadialPage.canvas.style.height),
                         ratio: window.devicePixelRatio || 1};
        RadialPage.covered = covered;
        if (covered.across !== last.across || covered.down !== last.down ||
            covered.ratio !== last.ratio) {
          RadialPage.showCanvas();
        }
      });
      try {
        RadialPage.sizes.observe(RadialPage.canvas, {box: 'device-pixel-content-box'});
      } catch (error) {
        RadialPage.sizes = null;  // a browser that cannot tell: the box's CSS size counts
      }
    },
    // A pointer event's position as the client pixel of the backing store it lies in: the
    // canvas may be shown smaller or larger than its backing store.
    clientPoint: function(event) {
      const canvas = RadialPage.canvas;
      const rect = canvas.getBoundingClientRect();
      const across = rect.width > 0 ? canvas.width / rect.width : 1;
      const down = rect.height > 0 ? canvas.height / rect.height : 1;
      return [Math.floor((event.clientX - rect.left) * across),
              Math.floor((event.clientY - rect.top) * down)];
    },
  },

  // Takes the canvas #view as the client area, drawn without smoothing, and gives it the
  // keyboard focus. Watches what html5.h does not: the fingers on the view (pointer events),
  // the page's size and density, and the command buttons. Each goes to radial_page_record
  // (page_forms.cpp) for `forms`; a button goes as the key it names, typed into the view. 0 when
  // the page has no such canvas.
  radial_page_open__deps: ['$RadialPage'],
  radial_page_open: function(forms) {
    const canvas = document.getElementById('view');
    if (!canvas || !canvas.getContext) return 0;
    const context = canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    RadialPage.canvas = canvas;
    RadialPage.context = context;
    RadialPage.forms = forms;
    const record = (kind, x, y, time) => {
      if (RadialPage.forms) _radial_page_record(RadialPage.forms, kind, x, y, time);
    };
    // The kinds of radial_page_record.
    const kTouchDown = 0, kTouchMove = 1, kTouchUp = 2, kTouchCancel = 3, kResized = 4;

    // One finger, the first: a second finger on the view is none of the program's. The browser
    // neither scrolls nor zooms the view (touch-action: none), nor makes mouse events of the
    // touch (the press's default prevented), so a finger reaches the program once, with the
    // time and place of each touch: the program tells taps, drags and double taps apart.
    let finger = null;
    const touch = event => event.pointerType === 'touch' && event.isPrimary;
    canvas.addEventListener('pointerdown', event => {
      if (!touch(event)) return;
      event.preventDefault();
      canvas.focus({preventScroll: true});
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch (error) {
        // A pointer the page may not capture still reaches it while over the view.
      }
      finger = event.pointerId;
      const [x, y] = RadialPage.clientPoint(event);
      record(kTouchDown, x, y, event.timeStamp);
    });
    const fingerEvent = (kind, event) => {
      if (event.pointerId !== finger) return;
      if (kind !== kTouchMove) finger = null;
      const [x, y] = RadialPage.clientPoint(event);
      record(kind, x, y, event.timeStamp);
    };
    canvas.addEventListener('pointermove', event => fingerEvent(kTouchMove, event));
    canvas.addEventListener('pointerup', event => fingerEvent(kTouchUp, event));
    canvas.addEventListener('pointercancel', event => fingerEvent(kTouchCancel, event));
    canvas.addEventListener('contextmenu', event => event.preventDefault());
    addEventListener('resize', () => record(kResized, 0, 0, 0));
    RadialPage.watchDensity(() => record(kResized, 0, 0, 0));

    // The command buttons type their key into the view, through the very listener a typed key
    // reaches. Pressing one never takes the focus from where it is.
    for (const button of document.querySelectorAll('#commands button[data-key]')) {
      button.addEventListener('pointerdown', event => event.preventDefault());
      button.addEventListener('mousedown', event => event.preventDefault());
      button.addEventListener('click', () => {
        canvas.dispatchEvent(new KeyboardEvent('keydown', {
          key: button.dataset.key, bubbles: true, cancelable: true,
        }));
      });
    }
    // The "View" control (index.html): the program reads which view it holds.
    const viewChoice = document.getElementById('view-choice');
    if (viewChoice) {
      viewChoice.addEventListener('change', () => {
        if (RadialPage.forms) _radial_page_view_changed(RadialPage.forms);
      });
    }
    canvas.focus();
    return 1;
  },

  // Whether the page's "View" control holds the stereo view named by the C string `name`; on a
  // page without the control, the first view, cross-eyed, is the one.
  radial_page_view_chosen: function(name) {
    const viewChoice = document.getElementById('view-choice');
    const chosen = viewChoice ? viewChoice.value : 'cross-eyed';
    return chosen === UTF8ToString(name) ? 1 : 0;
  },

  // The page's input goes to no program any more.
  radial_page_close__deps: ['$RadialPage'],
  radial_page_close: function() { RadialPage.forms = 0; },

  // The page's density (devicePixelRatio) and the room it gives the view, in CSS pixels: the
  // body's width within its padding, and the height that leaves the command buttons below the
  // view in sight without scrolling.
  radial_page_density: function() { return window.devicePixelRatio || 1; },
  radial_page_usable_height__deps: ['$RadialPage'],
  radial_page_usable_height: function() {
    const style = getComputedStyle(document.body);
    const view = RadialPage.canvas.getBoundingClientRect();
    const commands = document.getElementById('commands');
    const below = commands ? commands.getBoundingClientRect().bottom - view.bottom : 0;
    return document.documentElement.clientHeight - (view.top + window.scrollY) - below -
           parseFloat(style.paddingBottom);
  },
  radial_page_usable_width: function() {
    const style = getComputedStyle(document.body);
    return document.documentElement.clientWidth - parseFloat(style.paddingLeft) -
           parseFloat(style.paddingRight);
  },

  // The canvas's backing store made `width` x `height` pixels (the client area at its scale),
  // shown `css_width` CSS pixels wide. Sizing a canvas clears it.
  radial_page_size__deps: ['$RadialPage'],
  radial_page_size: function(width, height, css_width) {
    const canvas = RadialPage.canvas;
    canvas.width = width;
    canvas.height = height;
    RadialPage.asked = {width: css_width, height: css_width * height / width};
    RadialPage.context.imageSmoothingEnabled = false;
    RadialPage.showCanvas();
  },

  // The mouse event being dispatched (html5.h's callbacks run inside it), at the client pixel
  // of the canvas's backing store it lies in.
  radial_page_event_point__deps: ['$RadialPage'],
  radial_page_event_point: function(x, y) {
    const [left, top] = RadialPage.clientPoint(event);
    HEAP32[x >> 2] = left;
    HEAP32[y >> 2] = top;
  },

  // Whether the key being dispatched is the program's: not when the focus is on a control or a
  // link that takes the key itself (a button its Enter and Space, a link its Enter).
  radial_page_key_is_programs: function() {
    const focus = document.activeElement;
    if (!focus || focus === document.body || !focus.closest) return 1;
    if (!focus.closest('button, a[href], input, select, textarea, summary')) return 1;
    return (event.key === 'Enter' || event.key === ' ') ? 0 : 1;
  },

  // Whether the browser asks for less motion (prefers-reduced-motion: reduce), as the system's
  // setting says.
  radial_page_reduced_motion: function() {
    return window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  // Whether the mouse event being dispatched was made from a touch, which the program has had
  // as a finger already (where the browser says so).
  radial_page_mouse_from_touch: function() {
    const capabilities = event && event.sourceCapabilities;
    return capabilities && capabilities.firesTouchEvents ? 1 : 0;
  },

  // The mouse event being dispatched: its `detail`, the browser's count of quick presses in
  // one place (html5.h does not pass it on). 1 when there is none.
  radial_page_press_count: function() {
    return (typeof event !== 'undefined' && event && event.detail > 0) ? event.detail : 1;
  },

  // Frame holder `slot`: a canvas of its own holding the `width` x `height` RGBA pixels at
  // `pixels` in the program's memory, copied, so the program's block can go.
  radial_page_store_frame__deps: ['$RadialPage'],
  radial_page_store_frame: function(slot, pixels, width, height) {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    const holder = document.createElement('canvas');
    holder.width = width;
    holder.height = height;
    holder.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    RadialPage.frames[slot] = holder;
  },

  radial_page_fill__deps: ['$RadialPage'],
  radial_page_fill: function(x, y, width, height, red, green, blue) {
    const context = RadialPage.context;
    context.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    context.fillRect(x, y, width, height);
  },

  // The frame holder's picture, its pixel (source_x, source_y) onwards, drawn as blocks of
  // `scale` x `scale` pixels from (x, y), `width` x `height` pixels of the canvas in all: a
  // whole number of blocks, nearest neighbour, so every block is one picture pixel exactly.
  radial_page_draw_frame__deps: ['$RadialPage'],
  radial_page_draw_frame: function(slot, source_x, source_y, x, y, width, height, scale) {
    RadialPage.context.drawImage(RadialPage.frames[slot], source_x, source_y, width / scale,
                                 height / scale, x, y, width, height);
    if (!RadialPage.running) {
      RadialPage.running = true;
      if (window.radialPage) radialPage.running();
    }
  },

  // The program has ended: the page says so and offers to start it again.
  radial_page_ended: function() {
    if (window.radialPage) radialPage.ended();
  },

  // One turn of the browser's task queue: a message the page posts to itself comes back as a
  // task of its own, behind the input and rendering the browser has waiting, and unlike a
  // zero-delay timer it is never held back to 4 ms. Asynchronous: listed in ASYNCIFY_IMPORTS.
  radial_page_take_turn__deps: ['$RadialPage', '$Asyncify'],
  radial_page_take_turn: function() {
    return Asyncify.handleSleep(wakeUp => {
      if (!RadialPage.turns) RadialPage.turns = new MessageChannel();
      RadialPage.turns.port1.onmessage = () => wakeUp();
      RadialPage.turns.port2.postMessage(null);
    });
  },

  // The start run stopped on the first frame, as the system asks for less motion: the page says
  // how to run it.
  radial_page_start_stopped: function() {
    if (window.radialPage) radialPage.startStopped();
  },

  // The player's state, said in the page's polite live region (run_state.hpp).
  radial_page_say: function(sentence) {
    if (window.radialPage) radialPage.say(UTF8ToString(sentence));
  },

  // A failure: the page shows its line ("radial: ...").
  radial_page_failed: function(line) {
    if (window.radialPage) radialPage.failed(UTF8ToString(line));
  },
  // ---- The loop's sleep and the view's present ----------------------------------------------
  // The loop sleeps (radial_page_sleep) until the page's input is recorded, the page is shown
  // or hidden, a timer passes or the next animation frame comes; the view is drawn in an
  // animation frame (radial_page_want_present), after the loop sleeping to that frame has run
  // the ticks that fell due, so what the frame shows is the latest picture.
  $RadialPageLoop__deps: ['$RadialPage'],
  $RadialPageLoop: {
    eventWaiting: false,  // an event came since the last pump
    wake: null,           // ends the loop's sleep: wake(1) for an event, wake(0) otherwise
    timer: 0,
    wantsFrame: false,    // the loop sleeps to the next animation frame
    wantsPresent: false,
    frameRequested: false,
    watchingVisibility: false,
    // Ends the sleep, if the loop sleeps. Always from the browser's own task or frame: the
    // loop resumes there, and no compiled code may be on the stack when it does.
    end: function(byEvent) {
      const wake = RadialPageLoop.wake;
      if (!wake) return;
      RadialPageLoop.wake = null;
      RadialPageLoop.wantsFrame = false;
      clearTimeout(RadialPageLoop.timer);
      wake(byEvent);
    },
    noteEvent: function() {
      RadialPageLoop.eventWaiting = true;
      // Recorded inside a listener the program's code runs in: the sleep ends once it returns.
      if (RadialPageLoop.wake) queueMicrotask(() => RadialPageLoop.end(1));
    },
    requestFrame: function() {
      if (RadialPageLoop.frameRequested) return;
      RadialPageLoop.frameRequested = true;
      requestAnimationFrame(RadialPageLoop.onFrame);
    },
    onFrame: function() {
      RadialPageLoop.frameRequested = false;
      if (RadialPageLoop.wantsFrame) RadialPageLoop.end(0);
      if (RadialPageLoop.wantsPresent && RadialPage.forms) {
        RadialPageLoop.wantsPresent = false;
        _radial_page_present(RadialPage.forms);
      }
    },
  },

  radial_page_sleep__deps: ['$RadialPageLoop', '$Asyncify'],
  radial_page_sleep: function(timer, animationFrame) {
    return Asyncify.handleSleep(wake => {
      const loop = RadialPageLoop;
      if (!loop.watchingVisibility) {
        loop.watchingVisibility = true;
        document.addEventListener('visibilitychange', () => loop.noteEvent());
      }
      loop.wake = wake;
      if (timer >= 0) loop.timer = setTimeout(() => loop.end(0), timer);
      if (animationFrame) {
        loop.wantsFrame = true;
        loop.requestFrame();
      }
    });
  },

  radial_page_note_event__deps: ['$RadialPageLoop'],
  radial_page_note_event: function() { RadialPageLoop.noteEvent(); },
  radial_page_event_waiting__deps: ['$RadialPageLoop'],
  radial_page_event_waiting: function() { return RadialPageLoop.eventWaiting ? 1 : 0; },
  radial_page_events_pumped__deps: ['$RadialPageLoop'],
  radial_page_events_pumped: function() { RadialPageLoop.eventWaiting = false; },
  radial_page_hidden: function() { return document.hidden ? 1 : 0; },

  radial_page_want_present__deps: ['$RadialPageLoop'],
  radial_page_want_present: function() {
    RadialPageLoop.wantsPresent = true;
    RadialPageLoop.requestFrame();
  },
});
