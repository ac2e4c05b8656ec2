// A small GLUT window for the tests that draw: created once per test process
// with the game's display mode, so GL calls have a context.
#pragma once

#include <GL/glut.h>
#include <dlfcn.h>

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
