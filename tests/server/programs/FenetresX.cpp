// Looks at the windows shown on the X display named by DISPLAY, as an
// operator would, for the end-to-end tests of the server:
//
//   FenetresX lister   prints one line per window shown: its id and title
//   FenetresX fermer   asks every window shown to close, as its close box
//                      does (WM_DELETE_WINDOW), and prints how many it asked
//
// Exit code 0, or 2 when the display cannot be reached. libxcb is loaded at
// run time (it is there wherever Qt's X11 platform is), so that the test
// build needs no X11 library of its own.

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Xcb {
    decltype(&xcb_connect) connect;
    decltype(&xcb_connection_has_error) has_error;
    decltype(&xcb_disconnect) disconnect;
    decltype(&xcb_get_setup) get_setup;
    decltype(&xcb_setup_roots_iterator) roots_iterator;
    decltype(&xcb_query_tree) query_tree;
    decltype(&xcb_query_tree_reply) query_tree_reply;
    decltype(&xcb_query_tree_children) query_tree_children;
    decltype(&xcb_query_tree_children_length) query_tree_children_length;
    decltype(&xcb_get_window_attributes) get_window_attributes;
    decltype(&xcb_get_window_attributes_reply) get_window_attributes_reply;
    decltype(&xcb_intern_atom) intern_atom;
    decltype(&xcb_intern_atom_reply) intern_atom_reply;
    decltype(&xcb_get_property) get_property;
    decltype(&xcb_get_property_reply) get_property_reply;
    decltype(&xcb_get_property_value) get_property_value;
    decltype(&xcb_get_property_value_length) get_property_value_length;
    decltype(&xcb_send_event) send_event;
    decltype(&xcb_flush) flush;
    decltype(&xcb_get_input_focus) get_input_focus;
    decltype(&xcb_get_input_focus_reply) get_input_focus_reply;
};

template <typename F>
bool Lier(void* Bibliotheque, const char* Nom, F& Fonction)
{
    Fonction = reinterpret_cast<F>(dlsym(Bibliotheque, Nom));
    return Fonction != nullptr;
}

bool Charger(Xcb& X)
{
    void* B = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!B)
        return false;
    return Lier(B, "xcb_connect", X.connect) && Lier(B, "xcb_connection_has_error", X.has_error)
        && Lier(B, "xcb_disconnect", X.disconnect) && Lier(B, "xcb_get_setup", X.get_setup)
        && Lier(B, "xcb_setup_roots_iterator", X.roots_iterator) && Lier(B, "xcb_query_tree", X.query_tree)
        && Lier(B, "xcb_query_tree_reply", X.query_tree_reply)
        && Lier(B, "xcb_query_tree_children", X.query_tree_children)
        && Lier(B, "xcb_query_tree_children_length", X.query_tree_children_length)
        && Lier(B, "xcb_get_window_attributes", X.get_window_attributes)
        && Lier(B, "xcb_get_window_attributes_reply", X.get_window_attributes_reply)
        && Lier(B, "xcb_intern_atom", X.intern_atom) && Lier(B, "xcb_intern_atom_reply", X.intern_atom_reply)
        && Lier(B, "xcb_get_property", X.get_property) && Lier(B, "xcb_get_property_reply", X.get_property_reply)
        && Lier(B, "xcb_get_property_value", X.get_property_value)
        && Lier(B, "xcb_get_property_value_length", X.get_property_value_length)
        && Lier(B, "xcb_send_event", X.send_event) && Lier(B, "xcb_flush", X.flush)
        && Lier(B, "xcb_get_input_focus", X.get_input_focus)
        && Lier(B, "xcb_get_input_focus_reply", X.get_input_focus_reply);
}

xcb_atom_t Atome(const Xcb& X, xcb_connection_t* C, const char* Nom)
{
    auto* R = X.intern_atom_reply(C, X.intern_atom(C, 0, static_cast<std::uint16_t>(std::strlen(Nom)), Nom),
                                  nullptr);
    const xcb_atom_t A = R ? R->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(R);
    return A;
}

std::string Titre(const Xcb& X, xcb_connection_t* C, xcb_window_t W, xcb_atom_t Utf8, xcb_atom_t NomNet)
{
    auto* R = X.get_property_reply(C, X.get_property(C, 0, W, NomNet, Utf8, 0, 1024), nullptr);
    if (!R || X.get_property_value_length(R) == 0) {
        std::free(R);
        R = X.get_property_reply(C, X.get_property(C, 0, W, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024), nullptr);
    }
    std::string T;
    if (R)
        T.assign(static_cast<const char*>(X.get_property_value(R)),
                 static_cast<std::size_t>(X.get_property_value_length(R)));
    std::free(R);
    return T;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string Action = argc > 1 ? argv[1] : "";
    if (Action != "lister" && Action != "fermer") {
        std::fprintf(stderr, "usage: FenetresX lister|fermer\n");
        return 2;
    }
    Xcb X{};
    if (!Charger(X)) {
        std::fprintf(stderr, "FenetresX: libxcb cannot be loaded\n");
        return 2;
    }
    xcb_connection_t* C = X.connect(nullptr, nullptr);
    if (X.has_error(C)) {
        std::fprintf(stderr, "FenetresX: no X display\n");
        X.disconnect(C);
        return 2;
    }
    const xcb_screen_t* Ecran = X.roots_iterator(X.get_setup(C)).data;
    const xcb_atom_t Protocoles = Atome(X, C, "WM_PROTOCOLS");
    const xcb_atom_t Fermeture = Atome(X, C, "WM_DELETE_WINDOW");
    const xcb_atom_t Utf8 = Atome(X, C, "UTF8_STRING");
    const xcb_atom_t NomNet = Atome(X, C, "_NET_WM_NAME");

    std::vector<xcb_window_t> Montrees;
    if (auto* Arbre = X.query_tree_reply(C, X.query_tree(C, Ecran->root), nullptr)) {
        const xcb_window_t* Enfants = X.query_tree_children(Arbre);
        for (int i = 0; i < X.query_tree_children_length(Arbre); ++i) {
            auto* A = X.get_window_attributes_reply(C, X.get_window_attributes(C, Enfants[i]), nullptr);
            if (A && A->map_state == XCB_MAP_STATE_VIEWABLE && !A->override_redirect)
                Montrees.push_back(Enfants[i]);
            std::free(A);
        }
        std::free(Arbre);
    }

    for (xcb_window_t W : Montrees) {
        if (Action == "lister") {
            std::printf("%u %s\n", W, Titre(X, C, W, Utf8, NomNet).c_str());
            continue;
        }
        xcb_client_message_event_t E{};
        E.response_type = XCB_CLIENT_MESSAGE;
        E.format = 32;
        E.window = W;
        E.type = Protocoles;
        E.data.data32[0] = Fermeture;
        E.data.data32[1] = XCB_CURRENT_TIME;
        X.send_event(C, 0, W, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&E));
    }
    if (Action == "fermer")
        std::printf("%zu\n", Montrees.size());
    // A round trip before leaving: the server may drop the requests of a
    // client that has gone before it read them.
    std::free(X.get_input_focus_reply(C, X.get_input_focus(C), nullptr));
    X.disconnect(C);
    return 0;
}
