#include "luathread.h"

// The requests of InterfaceGUI (guirequests.h): each hands its signal to the GUI request queue,
// which emits it on the GUI thread, in order with all other requests, and holds the
// script while the GUI is too far behind (see GuiRequestQueue). The receivers live on
// the GUI thread, so the signals reach their slots directly there; the constructor
// joins them (see ConnectGuiRequests).

#define ORVELLE_EMISSION(group, request, parameters, arguments, values, method)                   \
    void LuaThread::group##request parameters                                                     \
    {                                                                                             \
        guiRequests.Post([=] { emit Signal##group##request arguments; },                          \
                         static_cast<std::size_t>(values));                                       \
    }
ORVELLE_GUI_REQUESTS(ORVELLE_EMISSION, ORVELLE_NAME_FIRST)
#undef ORVELLE_EMISSION
