#include "app/scene_graph_choice.h"

#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRendererInterface>

#include <xcb/glx.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace pindrake::app {

bool softwareRasteriser(const QString& renderer) {
  // Mesa's swrast driver calls itself "Software Rasterizer".
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool sceneGraphChosenIn(const QProcessEnvironment& env) {
  for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
    if (!env.value(QLatin1String(name)).isEmpty()) return true;
  }
  return false;
}

SceneGraph sceneGraphFor(const QProcessEnvironment& env, const std::function<QString()>& renderer) {
  if (sceneGraphChosenIn(env)) return SceneGraph::AS_QT_CHOOSES;
  const QString name = renderer();
  return name.isEmpty() || softwareRasteriser(name) ? SceneGraph::SOFTWARE : SceneGraph::AS_QT_CHOOSES;
}

namespace {

// What an X server tells of its OpenGL without a context being made.
enum class XServerGl {
  NONE,                // no GLX: no OpenGL at all
  MESA_WITHOUT_DRI,    // the X server's own GLX, and neither DRI3 nor DRI2 to reach a GPU
  UNKNOWN,             // anything else: only a context tells
};

bool present(xcb_connection_t* c, xcb_query_extension_cookie_t cookie) {
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(c, cookie, nullptr);
  const bool there = reply && reply->present;
  std::free(reply);
  return there;
}

xcb_query_extension_cookie_t askFor(xcb_connection_t* c, const char* name) {
  return xcb_query_extension(c, static_cast<uint16_t>(std::strlen(name)), name);
}

XServerGl xServerGl() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return XServerGl::UNKNOWN;
  const xcb_query_extension_cookie_t glx = askFor(c, "GLX"), dri3 = askFor(c, "DRI3"), dri2 = askFor(c, "DRI2");
  const bool hasGlx = present(c, glx), hasDri3 = present(c, dri3), hasDri2 = present(c, dri2);
  if (!hasGlx) return XServerGl::NONE;
  if (hasDri3 || hasDri2) return XServerGl::UNKNOWN;
  // The X server's own GLX names SGI as its vendor; another (NVIDIA's) brings its own
  // way to the GPU. The first screen's is asked: vendors do not differ by screen.
  std::free(xcb_glx_query_version_reply(c, xcb_glx_query_version(c, 1, 4), nullptr));
  xcb_glx_query_server_string_reply_t* vendor =
      xcb_glx_query_server_string_reply(c, xcb_glx_query_server_string(c, 0, 1 /* GLX_VENDOR */), nullptr);
  const bool sgi = vendor && QByteArray(xcb_glx_query_server_string_string(vendor),
                                        xcb_glx_query_server_string_string_length(vendor))
                                 .startsWith("SGI");
  std::free(vendor);
  return sgi ? XServerGl::MESA_WITHOUT_DRI : XServerGl::UNKNOWN;
}

// GL_RENDERER of a context made for the purpose.
QString contextRenderer() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  QString renderer = text ? QString::fromLatin1(text) : QString();
  context.doneCurrent();
  return renderer;
}

}  // namespace

QString openGlRenderer() {
  // Loading a GPU's or Mesa's driver for a context takes a tenth of a second or more, as
  // much again as the rest of the start; under an X server that offers no direct
  // rendering Mesa can only load its software driver.
  switch (xServerGl()) {
    case XServerGl::NONE:
      return {};
    case XServerGl::MESA_WITHOUT_DRI:
      return QStringLiteral("swrast");
    case XServerGl::UNKNOWN:
      break;
  }
  return contextRenderer();
}

void chooseSceneGraph() {
  if (sceneGraphFor(QProcessEnvironment::systemEnvironment(), &openGlRenderer) == SceneGraph::SOFTWARE) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
}

}  // namespace pindrake::app
