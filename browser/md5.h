// MD5 (RFC 1321): the desktop's thumbnail cache names each thumbnail by the MD5 of its picture's
// address. Only for names; nothing here protects anything.
#pragma once
#include <string>
#include <string_view>

// The digest of bytes as 32 lower-case hexadecimal digits.
std::string md5_hex(std::string_view bytes);
