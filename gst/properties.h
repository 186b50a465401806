// The properties every element has: three colour weights and the thread
// count, numbered alike in each element (an element's own follow
// kFirstOwnProperty).
#ifndef PXL_GST_PROPERTIES_H
#define PXL_GST_PROPERTIES_H

#include <gst/gst.h>

namespace pxlgst {

enum : guint {
  kRedWeight = 1,
  kGreenWeight,
  kBlueWeight,
  kThreads,
  kFirstOwnProperty
};

// The weights' default: BT.601 luma.
constexpr gdouble kDefaultWeights[3] = {0.299, 0.587, 0.114};
constexpr guint kDefaultThreads = 1;

// The flags of every property: read and written at any state.
constexpr GParamFlags kPropertyFlags = static_cast<GParamFlags>(
    G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);

// The values, guarded by the element's object lock.
struct CommonProperties {
  gdouble weights[3] = {kDefaultWeights[0], kDefaultWeights[1], kDefaultWeights[2]};
  guint threads = kDefaultThreads;
};

// Installs red-weight, green-weight and blue-weight (range minimum to
// maximum, what they weigh named by `use`, `rule` appended to red's blurb)
// and threads.
void installCommonProperties(GObjectClass* klass, gdouble minimum, gdouble maximum,
                             const char* use, const char* rule);

// Sets or gets a common property; false for another id.
bool setCommonProperty(CommonProperties& p, guint id, const GValue* value);
bool getCommonProperty(const CommonProperties& p, guint id, GValue* value);

// A double property of the element's own.
void installDouble(GObjectClass* klass, guint id, const char* name, const char* nick,
                   const char* blurb, gdouble minimum, gdouble maximum, gdouble fallback);

}  // namespace pxlgst

#endif  // PXL_GST_PROPERTIES_H
