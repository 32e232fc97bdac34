/*
 * Turns a look into its name; anything but MAC reads "MATERIAL".
 */
#include "chart-ui/kit/kit_look.h"

namespace pindrake::ui::kit {

const char* toString(KitLook::Value look) { return look == KitLook::MAC ? "MAC" : "MATERIAL"; }

}  // namespace pindrake::ui::kit
