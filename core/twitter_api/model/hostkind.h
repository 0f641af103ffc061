#pragma once

namespace twitter_api {

// The three roles a service host plays; each request names the one it talks to.
enum class HostKind {
    Main,       // paths without a version prefix
    Versioned,  // paths beginning with /1/
    Search,     // the Atom search
};

}  // namespace twitter_api
