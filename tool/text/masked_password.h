#ifndef TOOL_TEXT_MASKED_PASSWORD_H
#define TOOL_TEXT_MASKED_PASSWORD_H

#include <string>
#include <string_view>

namespace tool {

// `text`, a message or the DATABASE of a command line, with "***" for the passwords in it: those of
// URLs, "postgresql://user:secret@host", mistyped ones too, and those after "password=". In doubt
// too much is masked.
std::string WithoutPasswords(std::string_view text);

}  // namespace tool

#endif
