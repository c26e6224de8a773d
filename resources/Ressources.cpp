// The resources are compiled into this library; this unit only gives the
// static library a member of its own when the folder holds no picture yet.
namespace orvane {
int RessourcesPresentes = 1;
}
