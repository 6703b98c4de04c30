#include "shell/gtk/desktop/application_accessible.h"

#include <gtk/gtk.h>

namespace vorn::shell::gtk {
namespace {

const gchar* displayName(AtkObject*) {
  return g_get_application_name();
}

}  // namespace

void nameApplicationAccessible() {
  AtkObject* root = atk_get_root();
  // GTK's root ignores atk_object_set_name: its class answers the program
  // name. There is one root, so its class answering otherwise changes it alone.
  if (root) ATK_OBJECT_GET_CLASS(root)->get_name = displayName;
}

}  // namespace vorn::shell::gtk
