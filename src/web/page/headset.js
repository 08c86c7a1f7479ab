// SPDX-License-Identifier: MIT
// The Headset view: the program's crossed pair on a screen in a dark room, in
// an immersive-vr WebXR session, each eye its own picture (the drawing is
// src/web/gl/headset_backend.js; what each eye samples and where the screen
// stands, src/web/gl/headset_screen.h). The button is offered only where the
// browser says that it has a headset for immersive-vr; elsewhere it is left
// out, so that a page without a headset is as it was. Leaving the session, in
// any way, shows the view chosen before; the choice kept and the address are
// not touched. A lost context, a hidden page or the program's end ends it, and
// the page says why. Appended to the generated script, after views.js.
var OrvaneHeadset = (function () {
  var button = document.getElementById('headset');
  var notice = document.getElementById('headset-notice');
  var views = document.querySelectorAll('button[data-view]');
  var headset = {session: null, space: null};
  OrvanePage.leaveHeadset = leave;
  var chosen = null, starting = false;

  function say(text) {
    notice.textContent = text || '';
    notice.hidden = !text;
    if (text) console.log(text);
  }

  if (location.protocol === 'file:' || !window.isSecureContext) {
    document.getElementById('headset-status').textContent = ' This page was opened from disk, or not over https, ' +
      'so a headset cannot show it: open it from its web address to use one.';
    return headset;
  }
  if (!navigator.xr) return headset;

  function offer() {
    navigator.xr.isSessionSupported('immersive-vr').then(function (yes) {
      button.hidden = !yes && !headset.session;
    }, function () {});
  }
  offer();
  navigator.xr.addEventListener('devicechange', offer);

  function pressed(on) {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (on) {
      chosen = null;
      views.forEach(function (b) {
        if (b.getAttribute('aria-pressed') === 'true') chosen = b;
        b.setAttribute('aria-pressed', 'false');
      });
    } else if (chosen && !Array.prototype.some.call(views, function (b) { return b.getAttribute('aria-pressed') === 'true'; })) {
      // The view chosen before, unless one was chosen during the session.
      chosen.setAttribute('aria-pressed', 'true');
    }
  }

  function frame(time, xrFrame) {
    var session = xrFrame.session;
    if (session !== headset.session) return;
    session.requestAnimationFrame(frame);
    var pose = xrFrame.getViewerPose(headset.space);
    OrvaneControllers.poll(session.inputSources);
    // A lost context draws nothing; the session is ending.
    if (pose && !OrvaneWebGL.gl.isContextLost()) OrvaneHeadsetScreen.draw(pose, session.renderState.baseLayer);
  }

  function ended() {
    var session = headset.session;
    if (!session) return;
    headset.session = null;
    OrvanePage.headset = false;
    OrvaneControllers.letGo();
    OrvaneHeadsetScreen.forget();
    pressed(false);
    // The canvas shows the program's frame again, in the view chosen.
    OrvanePage.frameWanted = true;
    offer();
  }

  // Ends the session, saying why where the page did not ask for it.
  function leave(why) {
    if (why && headset.session) say('The headset view has ended: ' + why);
    if (headset.session) headset.session.end().catch(function () {}).then(ended);
  }

  function enter() {
    var gl = OrvaneWebGL.gl;
    if (!gl || headset.session || starting) return;
    starting = true;
    say('');
    // Asked at once, in the click's own turn: the browser lets only a user's action start a session.
    navigator.xr.requestSession('immersive-vr').then(function (session) {
      headset.session = session;
      session.addEventListener('end', ended);
      return (gl.makeXRCompatible ? gl.makeXRCompatible() : Promise.resolve()).then(function () {
        session.updateRenderState({baseLayer: new XRWebGLLayer(session, gl, {antialias: true})});
        return session.requestReferenceSpace('local');
      }).then(function (space) {
        if (headset.session !== session) return;
        headset.space = space;
        OrvaneHeadsetScreen.make();
        pressed(true);
        OrvanePage.headset = true;
        // The program's frame at once, even at rest: the screen shows it from the first headset frame.
        OrvanePage.frameWanted = true;
        session.requestAnimationFrame(frame);
      });
    }).catch(function (error) {
      say('The headset view could not start: ' + (error && error.message || error) + '.');
      leave();
    }).then(function () { starting = false; });
  }

  button.addEventListener('click', function () {
    if (headset.session) leave();
    else enter();
    Module.canvas.focus();
  });
  // Another view chosen ends the session; that view is then the one chosen.
  views.forEach(function (b) { b.addEventListener('click', function () { leave(); }); });
  Module.canvas.addEventListener('webglcontextlost', function () {
    leave('the browser took away the WebGL context. The page goes on once it gives it back.');
  });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) leave('the page was hidden.');
  });
  return headset;
})();
