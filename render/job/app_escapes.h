// The application escape interface's life in a job: its state reset when
// the device context is enabled, and what the application asked for put
// into the job's settings and information when the job's output begins.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

namespace Qvpf {

struct RenderContext;

// Resets the interface: disabled, no layout override, the protocol version
// and colour capability of the device. -1 when the device's colour kind
// cannot be read (the rest is set all the same).
int InitColorState(RenderContext* context);
// Once per job, before its settings are read for its pages: the layout
// overrides written into their settings, the grey request into the colour
// mode. The job's end allows it again.
void ApplyAppEscapeSettings(RenderContext* context);
// A reset of the device context: what the escapes left goes on with the
// job on the new context, the device data block copied into the new
// context's heap (the old heap goes with the old context). False when the
// block could not be copied; the rest is handed over all the same.
bool HandOverEscapeState(RenderContext& old, RenderContext& next);
// The job strings the escapes stored, as the job-information fields 26 to
// 33 of the document (nothing when no string was set).
void FillJobInfoUserFields(RenderContext* context);

}  // namespace Qvpf
