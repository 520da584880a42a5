/*
 * Installs a short style sheet for toolbars in the running GTK and compiles to an empty function
 * elsewhere. Everything is looked up by name at run time, and a failure on the way returns quietly
 * with the theme's look unchanged.
 */
#include "app/toolkit_style.h"

#if defined(__WXGTK__)
#include <dlfcn.h>
#endif

namespace vexan {

void TightenToolbarButtons() {
#if defined(__WXGTK__)
    // The GTK headers are not part of the wx development package, so the four calls are
    // looked up in the already loaded GTK library.
    using NewProvider = void* (*)();
    using LoadData = int (*)(void*, const char*, long, void**);
    using DefaultScreen = void* (*)();
    using AddProvider = void (*)(void*, void*, unsigned);
    // dlsym yields a bare address and the cast is not checked, so the types above must match GTK's
    // C signatures exactly.
    auto newProvider = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    auto loadData = reinterpret_cast<LoadData>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    auto addProvider = reinterpret_cast<AddProvider>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
    if (!newProvider || !loadData || !defaultScreen || !addProvider) return;
    // There is no default screen without a display connection, so this has to be called after the
    // toolkit has started.
    void* screen = defaultScreen();
    void* provider = newProvider();
    if (!screen || !provider) return;
    static const char css[] =
        "toolbar { padding: 0px 2px; }\n"
        "toolbar button { padding: 2px; min-width: 0px; min-height: 0px; }\n"
        "toolbar separator { margin: 0px 2px; }\n";
    // The length -1 tells GTK that the text ends at its null character.
    if (!loadData(provider, css, -1, nullptr)) return;
    const unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    // Application priority ranks above the theme's own, which is why these paddings win.
    addProvider(screen, provider, kApplicationPriority);
#endif
}

}  // namespace vexan
