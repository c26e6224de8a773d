// Looks at the windows shown on the X display named by DISPLAY, as an
// operator would, for the end-to-end tests of the server:
//
//   FenetresX lister          prints one line per window shown: its id and
//                             title
//   FenetresX fermer          asks every window shown to close, as its close
//                             box does (WM_DELETE_WINDOW), and prints how many
//                             it asked
//   FenetresX etat <id>       prints what the window manager holds of a
//                             window: "etat" and its ICCCM state (Normal,
//                             Iconic, Withdrawn, or - when it has none), then
//                             "actions" and the actions it allows
//                             (_NET_WM_ALLOWED_ACTIONS, without their prefix)
//   FenetresX maximiser <id>  asks the window manager to maximise a window, as
//                             its maximise box does
//   FenetresX suivre <id> <ms>
//                             prints "pret", then follows the states the
//                             window manager puts a window through (Iconic,
//                             Maximized, Normal) until it has left the normal
//                             state and come back, or for ms at most, and
//                             prints them: "suivi Iconic Normal". Changes too
//                             quick to poll for are not missed.
//
// Exit code 0, or 2 when the display cannot be reached. libxcb is loaded at
// run time (it is there wherever Qt's X11 platform is), so that the test
// build needs no X11 library of its own.

#include <xcb/xcb.h>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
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
    decltype(&xcb_get_atom_name) get_atom_name;
    decltype(&xcb_get_atom_name_reply) get_atom_name_reply;
    decltype(&xcb_get_atom_name_name) get_atom_name_name;
    decltype(&xcb_get_atom_name_name_length) get_atom_name_name_length;
    decltype(&xcb_change_window_attributes) change_window_attributes;
    decltype(&xcb_poll_for_event) poll_for_event;
    decltype(&xcb_get_file_descriptor) get_file_descriptor;
    decltype(&xcb_get_geometry) get_geometry;
    decltype(&xcb_get_geometry_reply) get_geometry_reply;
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
        && Lier(B, "xcb_get_input_focus_reply", X.get_input_focus_reply)
        && Lier(B, "xcb_get_atom_name", X.get_atom_name) && Lier(B, "xcb_get_atom_name_reply", X.get_atom_name_reply)
        && Lier(B, "xcb_get_atom_name_name", X.get_atom_name_name)
        && Lier(B, "xcb_get_atom_name_name_length", X.get_atom_name_name_length)
        && Lier(B, "xcb_change_window_attributes", X.change_window_attributes)
        && Lier(B, "xcb_poll_for_event", X.poll_for_event)
        && Lier(B, "xcb_get_file_descriptor", X.get_file_descriptor)
        && Lier(B, "xcb_get_geometry", X.get_geometry) && Lier(B, "xcb_get_geometry_reply", X.get_geometry_reply);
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

std::string NomAtome(const Xcb& X, xcb_connection_t* C, xcb_atom_t A)
{
    auto* R = X.get_atom_name_reply(C, X.get_atom_name(C, A), nullptr);
    std::string Nom = R ? std::string(X.get_atom_name_name(R), static_cast<std::size_t>(X.get_atom_name_name_length(R)))
                        : std::string();
    std::free(R);
    return Nom;
}

// The ICCCM state the window manager gives the window (0 withdrawn, 1
// normal, 3 iconic), -1 when it gives none.
long EtatIccm(const Xcb& X, xcb_connection_t* C, xcb_window_t W)
{
    const xcb_atom_t EtatWm = Atome(X, C, "WM_STATE");
    long Valeur = -1;
    if (auto* R = X.get_property_reply(C, X.get_property(C, 0, W, EtatWm, EtatWm, 0, 2), nullptr)) {
        if (X.get_property_value_length(R) >= 4)
            Valeur = *static_cast<const std::uint32_t*>(X.get_property_value(R));
        std::free(R);
    }
    return Valeur;
}

void ImprimerEtat(const Xcb& X, xcb_connection_t* C, xcb_window_t W)
{
    static const char* const Noms[] = {"Withdrawn", "Normal", "Zoom", "Iconic"};
    const long Valeur = EtatIccm(X, C, W);
    const char* Etat = Valeur < 0 ? "-" : Valeur < 4 ? Noms[Valeur] : "?";
    std::printf("etat %s\nactions", Etat);
    const xcb_atom_t Permises = Atome(X, C, "_NET_WM_ALLOWED_ACTIONS");
    if (auto* R = X.get_property_reply(C, X.get_property(C, 0, W, Permises, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        const auto* Actions = static_cast<const xcb_atom_t*>(X.get_property_value(R));
        const int Nombre = X.get_property_value_length(R) / 4;
        for (int i = 0; i < Nombre; ++i) {
            std::string Nom = NomAtome(X, C, Actions[i]);
            const std::string Prefixe = "_NET_WM_ACTION_";
            if (Nom.compare(0, Prefixe.size(), Prefixe) == 0)
                Nom.erase(0, Prefixe.size());
            std::printf(" %s", Nom.c_str());
        }
        std::free(R);
    }
    std::printf("\n");
}

// The window's state in one word: Iconic, Maximized (or full screen), or
// Normal.
std::string EtatResume(const Xcb& X, xcb_connection_t* C, xcb_window_t W)
{
    if (EtatIccm(X, C, W) == 3)
        return "Iconic";
    const xcb_atom_t Agrandie[] = {Atome(X, C, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                   Atome(X, C, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                   Atome(X, C, "_NET_WM_STATE_FULLSCREEN")};
    bool Max = false;
    const xcb_atom_t EtatNet = Atome(X, C, "_NET_WM_STATE");
    if (auto* R = X.get_property_reply(C, X.get_property(C, 0, W, EtatNet, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        const auto* Etats = static_cast<const xcb_atom_t*>(X.get_property_value(R));
        for (int i = 0; i < X.get_property_value_length(R) / 4; ++i)
            for (xcb_atom_t A : Agrandie)
                Max = Max || Etats[i] == A;
        std::free(R);
    }
    return Max ? "Maximized" : "Normal";
}

// The window's client size, empty when it cannot be had.
std::pair<int, int> Taille(const Xcb& X, xcb_connection_t* C, xcb_window_t W)
{
    std::pair<int, int> T{0, 0};
    if (auto* G = X.get_geometry_reply(C, X.get_geometry(C, W), nullptr)) {
        T = {G->width, G->height};
        std::free(G);
    }
    return T;
}

// The states are read from what the events themselves say wherever they
// can: the program under test puts its window back within milliseconds,
// and a property read after its change notice may already find it back.
// The window manager unmaps an iconified window and maps it again when it
// is restored, and gives a maximised window the maximised size before the
// program asks for its own: those notices carry their news, in order. The
// properties are read as well, for a window manager that does neither.
void Suivre(const Xcb& X, xcb_connection_t* C, xcb_window_t W, long Ms)
{
    const xcb_atom_t EtatWm = Atome(X, C, "WM_STATE");
    const xcb_atom_t EtatNet = Atome(X, C, "_NET_WM_STATE");
    const std::uint32_t Masque = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    X.change_window_attributes(C, W, XCB_CW_EVENT_MASK, &Masque);
    // A reply comes after the server has taken the new mask.
    const std::pair<int, int> TailleNormale = Taille(X, C, W);
    std::string Dernier = EtatResume(X, C, W);
    std::printf("pret\n");
    std::fflush(stdout);

    std::string Suivi;
    bool Sorti = false;
    const auto Noter = [&](const std::string& Etat) {
        if (Etat == Dernier)
            return;
        Suivi += " " + Etat;
        Dernier = Etat;
        Sorti = Sorti || Etat != "Normal";
    };
    pollfd Attente{X.get_file_descriptor(C), POLLIN, 0};
    for (long Reste = Ms; Reste > 0 && !(Sorti && Dernier == "Normal");) {
        xcb_generic_event_t* E = X.poll_for_event(C);
        if (E == nullptr) {
            if (::poll(&Attente, 1, 10) == 0)
                Reste -= 10;
            continue;
        }
        switch (E->response_type & 0x7f) {
        case XCB_UNMAP_NOTIFY:
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(E)->window == W)
                Noter("Iconic");
            break;
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(E)->window == W && Dernier == "Iconic")
                Noter("Normal");
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto* N = reinterpret_cast<const xcb_configure_notify_event_t*>(E);
            if (N->window == W && Dernier != "Iconic")
                Noter(std::pair<int, int>{N->width, N->height} == TailleNormale ? "Normal" : "Maximized");
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* P = reinterpret_cast<const xcb_property_notify_event_t*>(E);
            if (P->window == W && (P->atom == EtatWm || P->atom == EtatNet))
                Noter(EtatResume(X, C, W));
            break;
        }
        default:
            break;
        }
        std::free(E);
    }
    std::printf("suivi%s\n", Suivi.c_str());
}

void Maximiser(const Xcb& X, xcb_connection_t* C, xcb_window_t Racine, xcb_window_t W)
{
    xcb_client_message_event_t E{};
    E.response_type = XCB_CLIENT_MESSAGE;
    E.format = 32;
    E.window = W;
    E.type = Atome(X, C, "_NET_WM_STATE");
    E.data.data32[0] = 1; // add
    E.data.data32[1] = Atome(X, C, "_NET_WM_STATE_MAXIMIZED_VERT");
    E.data.data32[2] = Atome(X, C, "_NET_WM_STATE_MAXIMIZED_HORZ");
    E.data.data32[3] = 2; // asked by the user, as a pager does
    X.send_event(C, 0, Racine, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&E));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string Action = argc > 1 ? argv[1] : "";
    const bool SurUneFenetre = Action == "etat" || Action == "maximiser" || Action == "suivre";
    if ((Action != "lister" && Action != "fermer" && !SurUneFenetre) || (SurUneFenetre && argc < 3)
        || (Action == "suivre" && argc < 4)) {
        std::fprintf(stderr, "usage: FenetresX lister|fermer|etat <id>|maximiser <id>|suivre <id> <ms>\n");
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
    if (SurUneFenetre) {
        const auto W = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        if (Action == "etat")
            ImprimerEtat(X, C, W);
        else if (Action == "suivre")
            Suivre(X, C, W, std::strtol(argv[3], nullptr, 10));
        else
            Maximiser(X, C, Ecran->root, W);
        std::free(X.get_input_focus_reply(C, X.get_input_focus(C), nullptr));
        X.disconnect(C);
        return 0;
    }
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
