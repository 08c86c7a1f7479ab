// SPDX-License-Identifier: MIT
// Draws the gathered GL 1.x arrays with WebGL directly, with the fixed-function
// state the program uses, read from the GL emulation: both matrices, linear fog
// and a modulated 2D texture. The emulation's own client-array path sets up and
// tears down its shader's attributes on every draw, which the dense cloud's
// 13,000 draws per frame cannot afford.
mergeInto(LibraryManager.library, {
  $OrvaneDraw__deps: ['$GL', '$GLImmediate', '$GLEmulation'],
  $OrvaneDraw: {
    program: null, buffer: null, capacity: 0, u: null,
    // What the uniforms last got, so that unchanged state is not sent again.
    modelview: -1, projection: -1, fog: null, texturing: null,

    vertexShader: [
      'attribute vec3 a_position;', 'attribute vec4 a_colour;', 'attribute vec2 a_texcoord;',
      'uniform mat4 u_modelview;', 'uniform mat4 u_projection;',
      'varying vec4 v_colour;', 'varying vec2 v_texcoord;', 'varying float v_fog_coord;',
      'void main() {',
      '  vec4 eye = u_modelview * vec4(a_position, 1.0);',
      '  gl_Position = u_projection * eye;',
      '  gl_PointSize = 1.0;',
      '  v_colour = a_colour;', '  v_texcoord = a_texcoord;',
      // The fog coordinate of the fixed-function pipeline: the eye distance along z.
      '  v_fog_coord = abs(eye.z);',
      '}'].join('\n'),
    fragmentShader: [
      'precision highp float;',
      'uniform sampler2D u_texture;', 'uniform bool u_texturing;',
      'uniform bool u_fog;', 'uniform float u_fog_start;', 'uniform float u_fog_end;', 'uniform vec3 u_fog_colour;',
      'varying vec4 v_colour;', 'varying vec2 v_texcoord;', 'varying float v_fog_coord;',
      'void main() {',
      '  vec4 colour = v_colour;',
      '  if (u_texturing) colour *= texture2D(u_texture, v_texcoord);',  // GL_MODULATE
      '  if (u_fog) {',
      '    float f = clamp((u_fog_end - v_fog_coord) / (u_fog_end - u_fog_start), 0.0, 1.0);',
      '    colour.rgb = mix(u_fog_colour, colour.rgb, f);',
      '  }',
      '  gl_FragColor = colour;',
      '}'].join('\n'),

    compile: function(gl, type, source) {
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw 'shader: ' + gl.getShaderInfoLog(shader);
      return shader;
    },

    setUp: function(gl) {
      var d = OrvaneDraw;
      var program = gl.createProgram();
      gl.attachShader(program, d.compile(gl, gl.VERTEX_SHADER, d.vertexShader));
      gl.attachShader(program, d.compile(gl, gl.FRAGMENT_SHADER, d.fragmentShader));
      gl.bindAttribLocation(program, 0, 'a_position');
      gl.bindAttribLocation(program, 1, 'a_colour');
      gl.bindAttribLocation(program, 2, 'a_texcoord');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw 'program: ' + gl.getProgramInfoLog(program);
      d.program = program;
      d.u = {};
      ['u_modelview', 'u_projection', 'u_texture', 'u_texturing', 'u_fog', 'u_fog_start', 'u_fog_end',
       'u_fog_colour'].forEach(function(name) { d.u[name] = gl.getUniformLocation(program, name); });
      gl.useProgram(program);
      gl.uniform1i(d.u.u_texture, 0);
      d.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, d.buffer);
      for (var i = 0; i < 3; i++) gl.enableVertexAttribArray(i);
    },
  },

  // The vertices are WebVertex records: x y z, r g b a, s t (36 bytes).
  orvane_webgl_draw__deps: ['$OrvaneDraw', '$GLImmediateSetup'],
  orvane_webgl_draw: function(mode, pointer, count) {
    var d = OrvaneDraw;
    var gl = GLctx;
    if (!d.program) d.setUp(gl);
    var bytes = 36 * count;
    if (bytes > d.capacity) {
      d.capacity = Math.max(bytes, 2 * d.capacity);
      gl.bufferData(gl.ARRAY_BUFFER, d.capacity, gl.DYNAMIC_DRAW);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 36, 0);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 36, 12);
      gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 36, 28);
    }
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, HEAPU8.subarray(pointer, pointer + bytes));
    var versions = GLImmediate.matrixVersion;
    if (d.modelview !== versions[0]) {
      gl.uniformMatrix4fv(d.u.u_modelview, false, GLImmediate.matrix[0]);
      d.modelview = versions[0];
    }
    if (d.projection !== versions[1]) {
      gl.uniformMatrix4fv(d.u.u_projection, false, GLImmediate.matrix[1]);
      d.projection = versions[1];
    }
    // The program's fog is linear; its colour is set once, at start-up.
    var fog = d.fog, e = GLEmulation;
    if (!fog || fog[0] !== e.fogEnabled || fog[1] !== e.fogStart || fog[2] !== e.fogEnd) {
      var c = e.fogColor;
      gl.uniform1i(d.u.u_fog, e.fogEnabled ? 1 : 0);
      gl.uniform1f(d.u.u_fog_start, e.fogStart);
      gl.uniform1f(d.u.u_fog_end, e.fogEnd);
      gl.uniform3f(d.u.u_fog_colour, c[0], c[1], c[2]);
      d.fog = [e.fogEnabled, e.fogStart, e.fogEnd];
    }
    var texturing = GLImmediate.TexEnvJIT.getTexUnitType(0) == 0x0DE1 /* GL_TEXTURE_2D */;
    if (d.texturing !== texturing) {
      gl.uniform1i(d.u.u_texturing, texturing ? 1 : 0);
      d.texturing = texturing;
    }
    gl.drawArrays(mode, 0, count);
  },
});
