#pragma once

#include <string>
#include <vector>

namespace ktfx {

// One parameter's substitution: "~id~" becomes the replacement; a quoted one also takes
// the quotes around it ("\"~id~\"" first), as string variables do.
struct PlaceholderValue {
    std::string id;
    std::string replacement;
    bool quoted = false;
};

enum class OnePass { Done, NotPlain, TooLarge };

// The same result as replacing each placeholder everywhere in turn (a value may hold later
// placeholders, which are then replaced too), in time linear in the texts and the result.
// That holds when every "~" belongs to a "~word~" with a word of letters, digits and "_",
// no such word touches a letter, digit, "_" or another one, the ids are distinct and quoted
// replacements hold no "~" or quote; for
// other texts the answer is NotPlain and nothing is changed. TooLarge: the texts together
// would pass maxSize (they are then left unchanged too).
OnePass SubstituteInOnePass(const std::vector<std::string*>& texts, const std::vector<PlaceholderValue>& values,
                            std::size_t maxSize);

}  // namespace ktfx
