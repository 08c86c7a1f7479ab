# SPDX-License-Identifier: MIT
"""The GL calls of the info screen as the reference has them: its set-up, its textures and its frames."""

import math
import os

from testkit import expected_gl as g, pictures

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def upload_calls(name, picture):
    """The calls that make one texture: its name, parameters in order, and the picture's upload."""
    width, height, rows = pictures.read_bmp(os.path.join(REPO, picture))
    return [("glGenTextures", (1, [name])), ("glBindTexture", (g.GL_TEXTURE_2D, name)),
            ("glTexParameteri", (g.GL_TEXTURE_2D, g.GL_TEXTURE_WRAP_S, g.GL_REPEAT)),
            ("glTexParameteri", (g.GL_TEXTURE_2D, g.GL_TEXTURE_WRAP_T, g.GL_REPEAT)),
            ("glTexParameteri", (g.GL_TEXTURE_2D, g.GL_TEXTURE_MAG_FILTER, g.GL_LINEAR)),
            ("glTexParameteri", (g.GL_TEXTURE_2D, g.GL_TEXTURE_MIN_FILTER, g.GL_LINEAR)),
            ("glTexImage2D", (g.GL_TEXTURE_2D, 0, 3, width, height, 0, g.GL_RGB, g.GL_UNSIGNED_BYTE,
                              b"".join(rows)))]


def strip(name, y0, y1):
    """One picture strip from y0 up to y1 at z = -1, with t = 0 on its top edge."""
    corners = [((0.0, 1.0), (-1.0, y0)), ((1.0, 1.0), (1.0, y0)), ((0.0, 0.0), (-1.0, y1)), ((1.0, 0.0), (1.0, y1))]
    calls = [("glBindTexture", (g.GL_TEXTURE_2D, name)), ("glBegin", (g.GL_TRIANGLE_STRIP,))]
    for st, xy in corners:
        calls += [("glTexCoord2f", st), ("glVertex3f", xy + (-1.0,))]
    return calls + [("glEnd", ())]


def info_frame(upper, lower):
    """One frame of the info screen with the two texture names."""
    return ([("glClear", (g.GL_COLOR_BUFFER_BIT,)), ("glPushMatrix", ()), ("glLoadIdentity", ()),
             ("glMatrixMode", (g.GL_PROJECTION,)), ("glPushMatrix", ()), ("glLoadIdentity", ()),
             ("glEnable", (g.GL_TEXTURE_2D,)), ("glDisable", (g.GL_FOG,))]
            + strip(upper, 0.5, 1.0) + strip(lower, 0.0, 0.5)
            + [("glDisable", (g.GL_TEXTURE_2D,)), ("glEnable", (g.GL_FOG,)), ("glPopMatrix", ()),
               ("glMatrixMode", (g.GL_MODELVIEW,)), ("glPopMatrix", ()), (g.SWAP, g.ANY)])


def perspective(fovy, aspect, near, far):
    """The column-major matrix of gluPerspective, in double."""
    f = 1 / math.tan(math.radians(fovy) / 2)
    return [f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
            0, 0, 2 * far * near / (near - far), 0]


GL_MAX_TEXTURE_SIZE = 0x0D33
GL_STATE = [("glEnable", (g.GL_BLEND,)), ("glBlendFunc", (g.GL_SRC_ALPHA, g.GL_ONE_MINUS_SRC_ALPHA)),
            ("glEnable", (g.GL_FOG,)), ("glFogfv", (g.GL_FOG_COLOR, [0.0, 0.0, 0.0, 0.0])),
            ("glFogi", (g.GL_FOG_MODE, g.GL_LINEAR)), ("glViewport", (0, 0, 512, 576)),
            ("glMatrixMode", (g.GL_PROJECTION,)), ("glLoadIdentity", ())]
GL_STATE_AFTER_PERSPECTIVE = [("glMatrixMode", (g.GL_MODELVIEW,)), ("glColor4f", g.WHITE),
                              ("glClearColor", (0.0, 0.0, 0.0, 1.0))]
