// SPDX-License-Identifier: MIT
// Save picture and Record: what the canvas shows, in the chosen view, as a PNG
// or as a WebM clip. A frame is taken right after the GL layer draws it, in
// the same task (src/web/gl/webgl_replay.cpp); a frame that repeats the last
// one is not sent (src/web/gl/frame_sender.h), so one is asked for.
// Appended to the generated script.
(function () {
  var SCENES = {'1': 'hypercube', '2': 'dense-cloud', '3': 'sparse-cloud'};
  var LONGEST = 60;
  var canvas = Module.canvas, scene = 'info', ended = false, wanted = [], recording = null;
  var pictureButton = document.getElementById('save-picture'), recordButton = document.getElementById('record');
  var note = document.getElementById('keep-note');

  // The scene is the first of keys 1, 2 and 3 pressed: the info screen takes it, and the scenes use none of them.
  function chosen(key) {
    if (scene === 'info' && SCENES[key]) scene = SCENES[key];
  }
  document.addEventListener('keydown', function (event) {
    if (/^Digit[123]$/.test(event.code)) chosen(event.code.slice(5));
  }, true);
  var sceneButtons = document.querySelectorAll('button[data-key="1"], button[data-key="2"], button[data-key="3"]');
  for (var i = 0; i < sceneButtons.length; i++) {
    sceneButtons[i].addEventListener('pointerdown', function (event) { chosen(event.currentTarget.dataset.key); });
  }

  function named(extension) {
    var time = new Date().toISOString().replace(/\.\d+Z$/, '').replace(/:/g, '-');
    return 'orvane-' + scene + '-' + time + extension;
  }

  function say(text) {
    note.textContent = text;
    note.hidden = !text;
    if (text) console.log(text);
  }

  function save(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download has its copy by then.
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  // The canvas as shown: its pixels over the black it is shown on.
  function picture() {
    var copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    var context = copy.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, copy.width, copy.height);
    context.drawImage(canvas, 0, 0);
    return copy;
  }

  // The next frame the program draws is sent, even where it repeats the last one.
  function drawNext() {
    Module.orvane.frameWanted = true;
  }

  Module.orvane.frameSent = function () {
    if (recording) drawNext();
    if (!wanted.length) return;
    var taking = wanted;
    wanted = [];
    var copy = picture();
    taking.forEach(function (take) { take(copy); });
  };

  function whenShown(take) {
    // After the end there is no next frame; the canvas still holds the last.
    if (ended) return take(picture());
    wanted.push(take);
    drawNext();
  }

  pictureButton.addEventListener('click', function () {
    var name = named('.png');
    whenShown(function (copy) {
      copy.toBlob(function (blob) {
        save(blob, name);
        say('Saved ' + name + '.');
      }, 'image/png');
    });
    canvas.focus();
  });

  function clipType() {
    if (!window.MediaRecorder || !canvas.captureStream) return null;
    var types = ['video/webm;codecs=vp8', 'video/webm;codecs=vp9', 'video/webm'];
    for (var i = 0; i < types.length; i++) {
      if (MediaRecorder.isTypeSupported(types[i])) return types[i];
    }
    return null;
  }

  function label(text) {
    recordButton.textContent = text;
  }

  function stop(why) {
    if (!recording) return;
    var r = recording;
    recording = null;
    clearInterval(r.timer);
    r.why = why;
    if (r.recorder.state !== 'inactive') r.recorder.stop();
  }

  function start() {
    var type = clipType();
    if (!type) return say('This browser cannot record the canvas as a WebM clip.');
    var stream = canvas.captureStream();
    var r = {recorder: new MediaRecorder(stream, {mimeType: type}), parts: [], name: named('.webm'),
             started: performance.now(), why: ''};
    r.recorder.ondataavailable = function (event) { if (event.data.size) r.parts.push(event.data); };
    r.recorder.onstop = function () {
      stream.getTracks().forEach(function (track) { track.stop(); });
      save(new Blob(r.parts, {type: 'video/webm'}), r.name);
      say('Saved ' + r.name + (r.why ? ' (' + r.why + ')' : '') + '.');
      label('Record');
      recordButton.setAttribute('aria-pressed', 'false');
    };
    // Each second's data is handed over as it comes, so a clip cut short keeps what was recorded.
    r.recorder.start(1000);
    r.timer = setInterval(function () {
      var seconds = Math.floor((performance.now() - r.started) / 1000);
      if (seconds >= LONGEST) return stop('at its longest, ' + LONGEST + ' s');
      label('Recording ' + seconds + ' s');
    }, 250);
    recording = r;
    label('Recording 0 s');
    recordButton.setAttribute('aria-pressed', 'true');
    say('');
    drawNext();
  }

  recordButton.addEventListener('click', function () {
    if (recording) stop('');
    else start();
    canvas.focus();
  });
  canvas.addEventListener('webglcontextlost', function () { stop('the WebGL context was lost'); });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) stop('the page was hidden');
  });
  var onExit = Module.onExit;
  Module.onExit = function (status) {
    ended = true;
    stop('Orvane has ended');
    if (onExit) onExit(status);
  };
})();
