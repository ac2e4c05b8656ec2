// Program entry: opens the Korvalen window, registers the callbacks, builds
// the models and the world objects in their fixed order and enters GLUT's
// loop, which never returns; the game ends through exit() on Esc.
#include "input.h"
#include "main/game.h"

#include <GL/glut.h>

int main(int argc, char** argv)
{
    openGameWindow(&argc, argv);

    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutIgnoreKeyRepeat(1);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutVisibilityFunc(onVisibility);
    glutSpecialFunc(onSpecialKey);
    glutSetCursor(GLUT_CURSOR_NONE);

    buildWorld();

    glutMainLoop();
    return 0;
}
