#pragma once

namespace orvane {

// True in the server, false on a workstation; fixed by the network start-up.
// The workstation's side of the protocol runs only when it is false.
extern bool ModeServeur;

} // namespace orvane
