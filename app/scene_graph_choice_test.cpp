// The choice of Qt Quick's scene graph from the OpenGL renderer and the environment.
#include <QtTest/QTest>

#include "app/scene_graph_choice.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app {

class SceneGraphChoiceTest : public QObject {
  Q_OBJECT
 private slots:
  void aSoftwareRasteriserGetsTheSoftwareSceneGraphUnlessThePersonChose() {
    using enum SceneGraph;
    const struct {
      const char* renderer;
      const char* variable;  // set in the environment when not null
      const char* value;
      SceneGraph chosen;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, nullptr, SOFTWARE},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", nullptr, nullptr, SOFTWARE},
        {"softpipe", nullptr, nullptr, SOFTWARE},
        {"Gallium 0.4 on softpipe", nullptr, nullptr, SOFTWARE},
        {"swrast", nullptr, nullptr, SOFTWARE},
        {"Software Rasterizer", nullptr, nullptr, SOFTWARE},
        {"LLVMPIPE (LLVM 15)", nullptr, nullptr, SOFTWARE},
        // No OpenGL context at all: OpenGL could not draw either.
        {"", nullptr, nullptr, SOFTWARE},
        // Real GPUs, and virtual ones drawing on the host's GPU; LLVM alone is a
        // shader compiler, not a rasteriser.
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", nullptr, nullptr, AS_QT_CHOOSES},
        {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0)", nullptr, nullptr, AS_QT_CHOOSES},
        {"NVIDIA GeForce RTX 3080/PCIe/SSE2", nullptr, nullptr, AS_QT_CHOOSES},
        {"virgl (Intel(R) UHD Graphics 620)", nullptr, nullptr, AS_QT_CHOOSES},
        {"SVGA3D; build: RELEASE;  LLVM;", nullptr, nullptr, AS_QT_CHOOSES},
        // A setting the person made wins either way, even one Qt does not know.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "QT_QUICK_BACKEND", "rhi", AS_QT_CHOOSES},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "QSG_RHI_BACKEND", "opengl", AS_QT_CHOOSES},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "QMLSCENE_DEVICE", "whatever", AS_QT_CHOOSES},
        {"NVIDIA GeForce RTX 3080/PCIe/SSE2", "QT_QUICK_BACKEND", "software", AS_QT_CHOOSES},
        {"", "QSG_RHI_BACKEND", "vulkan", AS_QT_CHOOSES},
        // Set but empty is no choice; other settings are not about Qt Quick.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "QT_QUICK_BACKEND", "", SOFTWARE},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "LIBGL_ALWAYS_SOFTWARE", "1", SOFTWARE},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "QT_QPA_PLATFORM", "xcb", AS_QT_CHOOSES},
    };
    for (const auto& c : cases) {
      QProcessEnvironment env;
      env.insert(QStringLiteral("HOME"), QStringLiteral("/home/someone"));
      if (c.variable) env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
      int asked = 0;
      const SceneGraph chosen = sceneGraphFor(env, [&] {
        ++asked;
        return QString::fromLatin1(c.renderer);
      });
      const QByteArray name = QByteArray(c.renderer) + " / " + (c.variable ? c.variable : "-");
      QVERIFY2(chosen == c.chosen, name.constData());
      // The renderer is only looked for when the environment leaves the choice open:
      // making an OpenGL context costs start-up time.
      QVERIFY2(asked == (sceneGraphChosenIn(env) ? 0 : 1), name.constData());
    }
  }
};

}  // namespace pindrake::app

PINDRAKE_QT_TEST(pindrake::app::SceneGraphChoiceTest)
#include "scene_graph_choice_test.moc"
