// The page's side of the forms run time (linked with --js-library): the canvas that is Form1,
// the frame holders kept as canvases of their own, drawing, and what the page says when the
// program has ended or failed. The C++ side (page_forms.cpp) decides what is drawn where; every
// position and size here is in the canvas's backing-store pixels.
mergeInto(LibraryManager.library, {
  $RadialPage: {
    canvas: null,
    context: null,
    frames: [],
    turns: null,  // the MessageChannel of radial_page_take_turn
  },

  // Makes the canvas #view the client area: its backing store `width` x `height` pixels, its
  // CSS size that divided by `scale`, drawn without smoothing. Gives it the keyboard focus.
  // 0 when the page has no such canvas.
  radial_page_open__deps: ['$RadialPage'],
  radial_page_open: function(width, height, scale) {
    const canvas = document.getElementById('view');
    if (!canvas || !canvas.getContext) return 0;
    const context = canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = (width / scale) + 'px';
    canvas.style.height = (height / scale) + 'px';
    context.imageSmoothingEnabled = false;
    RadialPage.canvas = canvas;
    RadialPage.context = context;
    canvas.focus();
    return 1;
  },

  // The canvas's top-left corner in client coordinates (CSS pixels), for the pointer's
  // position over it.
  radial_page_view_origin__deps: ['$RadialPage'],
  radial_page_view_origin: function(left, top) {
    const rect = RadialPage.canvas.getBoundingClientRect();
    HEAP32[left >> 2] = Math.floor(rect.left);
    HEAP32[top >> 2] = Math.floor(rect.top);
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
  },

  // The program has ended: the page says so and offers to start it again.
  radial_page_ended: function() {
    const status = document.getElementById('ended');
    if (status) status.hidden = false;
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

  // A failure: the page shows its line ("radial: ...").
  radial_page_failed: function(line) {
    const error = document.getElementById('error');
    if (!error) return;
    error.textContent = UTF8ToString(line);
    error.hidden = false;
  },
});
