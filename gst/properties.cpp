/*
 * Installs the colour weights and thread count on an element's class and moves their values
 * between GValue and CommonProperties. An element installs them in class_init, then tries the set
 * or get function for ids it does not handle itself and reports an id for which false comes back.
 * No lock is taken here: the caller holds the object lock.
 */
#include "properties.h"

#include <string>

namespace pxlgst {

// The strings are not copied, as kPropertyFlags marks them static, so they must outlive the class.
// The fallback must lie within minimum to maximum, or GLib refuses to make the property.
void installDouble(GObjectClass* klass, guint id, const char* name, const char* nick,
                   const char* blurb, gdouble minimum, gdouble maximum, gdouble fallback) {
  g_object_class_install_property(
      klass, id,
      g_param_spec_double(name, nick, blurb, minimum, maximum, fallback, kPropertyFlags));
}

void installCommonProperties(GObjectClass* klass, gdouble minimum, gdouble maximum,
                             const char* use, const char* rule) {
  static const char* const names[] = {"red-weight", "green-weight", "blue-weight"};
  static const char* const nicks[] = {"Red weight", "Green weight", "Blue weight"};
  static const char* const colours[] = {"red", "green", "blue"};
  for (guint i = 0; i < 3; ++i) {
    // Property blurbs live as long as the class: kept in interned strings.
    const char* blurb = g_intern_string(
        std::string("Weight of ").append(colours[i]).append(" in ").append(use)
            .append(i == 0 ? rule : "").c_str());
    // The loop index is also the id's offset: i = 2 installs kBlueWeight.
    installDouble(klass, kRedWeight + i, names[i], nicks[i], blurb, minimum, maximum,
                  kDefaultWeights[i]);
  }
  g_object_class_install_property(
      klass, kThreads,
      g_param_spec_uint("threads", "Threads",
                        "Threads converting each frame in bands of rows (the streaming thread "
                        "included); 1 converts on the streaming thread, 0 uses one per processor",
                        0, 1024, kDefaultThreads, kPropertyFlags));
}

bool setCommonProperty(CommonProperties& p, guint id, const GValue* value) {
  if (id >= kRedWeight && id <= kBlueWeight) {
    // Relies on the three weight ids being consecutive: id 2, kGreenWeight, writes weights[1]. The
    // sum is not tested, since weights arrive one at a time.
    p.weights[id - kRedWeight] = g_value_get_double(value);
  } else if (id == kThreads) {
    p.threads = g_value_get_uint(value);
  } else {
    return false;
  }
  return true;
}

bool getCommonProperty(const CommonProperties& p, guint id, GValue* value) {
  if (id >= kRedWeight && id <= kBlueWeight) {
    g_value_set_double(value, p.weights[id - kRedWeight]);
  } else if (id == kThreads) {
    g_value_set_uint(value, p.threads);
  } else {
    return false;
  }
  return true;
}

}  // namespace pxlgst
