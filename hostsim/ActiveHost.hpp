// The one host a plugin's calls reach. The services are plain function
// pointers with no room for a context, so a personality serves one plugin at
// a time and its services find it here.
#pragma once

#include <stdexcept>

namespace hostsim {

template <typename Host>
class ActiveHost {
  public:
    // Throws `busy` while another host of the kind is alive.
    ActiveHost(Host* host, const char* busy) {
        if (host_ != nullptr) throw std::logic_error(busy);
        host_ = host;
    }
    ~ActiveHost() { host_ = nullptr; }
    ActiveHost(const ActiveHost&) = delete;
    ActiveHost& operator=(const ActiveHost&) = delete;

    static Host& Get() { return *host_; }

  private:
    static inline Host* host_ = nullptr;
};

}  // namespace hostsim
