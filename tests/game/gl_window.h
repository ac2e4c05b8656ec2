// A small GLUT window for the tests that draw: created once per test process
// with the game's display mode, so GL calls have a context; and the frame set-up
// and pixel read-back those tests share.
#pragma once

#include <GL/glu.h>
#include <GL/glut.h>
#include <dlfcn.h>
#include <vector>

inline void ensureGlWindow(int width = 320, int height = 240)
{
    static bool created = false;
    if (created)
        return;
    created = true;
    // Keep Mesa's driver loaded until the process ends, so the leak check
    // can still name it (its own allocations are suppressed by module).
    if (*KORVALEN_GL_DRIVER)
        dlopen(KORVALEN_GL_DRIVER, RTLD_NOW | RTLD_NODELETE);
    int argc = 1;
    char name[] = "korvalen-gltest";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ACCUM | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("Korvalen test");
}

// Clears to black and looks through the game's 45-degree lens at a 320 x 240
// view, with an identity model view for the caller's camera.
inline void beginGlFrame()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 320.0 / 240.0, 1.0, 400.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The RGB bytes of a block of the back buffer, once drawing has finished.
inline std::vector<unsigned char> readBackPixels(int x, int y, int width, int height)
{
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
