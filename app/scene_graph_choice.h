// Which Qt Quick scene graph the program draws with. Qt draws through OpenGL by default,
// and where OpenGL itself runs on the CPU (Mesa's llvmpipe, softpipe or swrast on a
// machine without a GPU: a VM, a remote desktop, Xvfb) its rasteriser costs far more
// than Qt Quick's own software scene graph. A scene graph or graphics API named in the
// environment by the person is left to Qt.
//
//   chooseSceneGraph();                  // before the first Qt Quick window or widget
//   SceneGraph g = sceneGraphFor(env, [] { return QStringLiteral("llvmpipe (LLVM 15)"); });
#pragma once

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

#include <functional>

namespace pindrake::app {

enum class SceneGraph {
  AS_QT_CHOOSES,  // OpenGL, or whatever the environment asks Qt for
  SOFTWARE,       // Qt Quick's software scene graph
};

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser: llvmpipe,
// softpipe or swrast ("Software Rasterizer"), in any case.
bool softwareRasteriser(const QString& renderer);

// Whether the environment names a Qt Quick scene graph or graphics API
// (QT_QUICK_BACKEND, its older name QMLSCENE_DEVICE, or QSG_RHI_BACKEND), even one Qt
// does not know: then Qt follows it.
bool sceneGraphChosenIn(const QProcessEnvironment& env);

// The scene graph for this environment and OpenGL renderer. `renderer` gives
// GL_RENDERER, or empty when no OpenGL context can be made (then software too); it is
// only called when the environment leaves the choice to the program.
SceneGraph sceneGraphFor(const QProcessEnvironment& env, const std::function<QString()>& renderer);

// GL_RENDERER of an OpenGL context made and dropped at once; empty when none can be made.
// Under an X server without GLX it is empty, and under one whose own GLX has neither
// DRI3 nor DRI2 it is "swrast", Mesa's software driver, the only one left to Mesa: both
// known without a context. Needs the QGuiApplication.
QString openGlRenderer();

// Asks Qt Quick for the software scene graph when sceneGraphFor the process's environment
// and its OpenGL renderer says so. Call after the QGuiApplication is made and before the
// first Qt Quick window or widget.
void chooseSceneGraph();

}  // namespace pindrake::app
