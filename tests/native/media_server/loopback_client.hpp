#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pellow::media_server_testing {

// A plain socket client for the server under test on 127.0.0.1.
std::string percent_encode(const std::string& text);
// A connected socket, or -1.
int connect_to(std::uint16_t port);
bool send_text(int fd, std::string_view data);
// Everything until the server closes the connection.
std::string read_all(int fd);

struct Reply {
  int status = 0;
  std::string head;
  std::string body;
};
Reply parse_reply(const std::string& raw);

}  // namespace pellow::media_server_testing
