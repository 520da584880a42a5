#include "engine/placeholders.h"

#include <string_view>
#include <unordered_map>

namespace ktfx {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The positions of the opening "~" of each "~word~" in a text, or false when the text is
// not plain. In a plain text no gap between two "~" outside a placeholder can be a word, so
// no order of replacements can form a placeholder that one pass would miss.
bool PlainPairs(std::string_view text, bool edgesMayBePairs, std::vector<std::size_t>& pairs) {
    pairs.clear();
    for (std::size_t open = text.find('~'); open != std::string_view::npos;) {
        const std::size_t close = text.find('~', open + 1);
        if (close == std::string_view::npos || close == open + 1) return false;
        for (std::size_t i = open + 1; i < close; ++i)
            if (!IsWordChar(text[i])) return false;
        const bool first = open == 0, last = close + 1 == text.size();
        if (!first && (IsWordChar(text[open - 1]) || text[open - 1] == '~')) return false;
        if (!last && (IsWordChar(text[close + 1]) || text[close + 1] == '~')) return false;
        if (!edgesMayBePairs && (first || last)) return false;
        pairs.push_back(open);
        open = text.find('~', close + 1);
    }
    return true;
}

class OnePassExpansion {
public:
    OnePassExpansion(const std::vector<PlaceholderValue>& values, std::size_t maxSize)
        : values_(values), maxSize_(maxSize) {}

    OnePass Run(const std::vector<std::string*>& texts) {
        quotedAny_ = false;
        for (std::size_t k = 0; k < values_.size(); ++k) {
            const std::string& id = values_[k].id;
            if (id.empty()) return OnePass::NotPlain;
            for (char c : id)
                if (!IsWordChar(c)) return OnePass::NotPlain;
            if (!index_.emplace(id, k).second) return OnePass::NotPlain;
            // A quoted one takes the quotes in a turn of its own: its value must not
            // bring quotes or placeholders for the rest of that turn to find.
            if (values_[k].quoted && values_[k].replacement.find_first_of("~\"") != std::string::npos)
                return OnePass::NotPlain;
            quotedAny_ = quotedAny_ || values_[k].quoted;
        }

        // Which values enter the result: those the texts name, and those that entering values
        // name after their own turn.
        std::vector<std::vector<std::size_t>> textPairs(texts.size());
        std::vector<bool> needed(values_.size(), false);
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (!PlainPairs(*texts[t], true, textPairs[t])) return OnePass::NotPlain;
            Mark(*texts[t], textPairs[t], 0, needed);
        }
        valuePairs_.resize(values_.size());
        for (std::size_t k = 0; k < values_.size(); ++k) {
            if (!needed[k]) continue;
            if (!PlainPairs(values_[k].replacement, !quotedAny_, valuePairs_[k])) return OnePass::NotPlain;
            Mark(values_[k].replacement, valuePairs_[k], k + 1, needed);
        }

        // Each entering value expanded once, the last first, since it only names later ones.
        expanded_.resize(values_.size());
        for (std::size_t k = values_.size(); k-- > 0;) {
            if (!needed[k]) continue;
            const OnePass result = Expand(values_[k].replacement, valuePairs_[k], k + 1, expanded_[k]);
            if (result != OnePass::Done) return result;
        }
        std::vector<std::string> results(texts.size());
        std::size_t total = 0;
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const OnePass result = Expand(*texts[t], textPairs[t], 0, results[t]);
            if (result != OnePass::Done) return result;
            total += results[t].size();
            if (total > maxSize_) return OnePass::TooLarge;
        }
        for (std::size_t t = 0; t < texts.size(); ++t) texts[t]->swap(results[t]);
        return OnePass::Done;
    }

private:
    // The value a placeholder at open names, if it is replaced at or after turn first.
    std::size_t Named(std::string_view text, std::size_t open, std::size_t first) const {
        const std::size_t close = text.find('~', open + 1);
        const auto found = index_.find(text.substr(open + 1, close - open - 1));
        return found == index_.end() || found->second < first ? kNone : found->second;
    }

    void Mark(std::string_view text, const std::vector<std::size_t>& pairs, std::size_t first,
              std::vector<bool>& needed) const {
        for (std::size_t open : pairs) {
            const std::size_t k = Named(text, open, first);
            if (k != kNone) needed[k] = true;
        }
    }

    OnePass Expand(const std::string& text, const std::vector<std::size_t>& pairs, std::size_t first,
                   std::string& out) const {
        out.clear();
        std::size_t done = 0;
        for (std::size_t open : pairs) {
            const std::size_t k = Named(text, open, first);
            if (k == kNone) continue;
            std::size_t from = open, to = text.find('~', open + 1) + 1;
            const std::string& replacement = expanded_[k];
            if (values_[k].quoted) {
                if (from > 0 && to < text.size() && text[from - 1] == '"' && text[to] == '"') {
                    // A quote shared with a neighbour goes to whichever turn comes first.
                    if (from - 1 < done || (to + 1 < text.size() && text[to + 1] == '~')) return OnePass::NotPlain;
                    --from, ++to;
                }
            }
            if (out.size() + (from - done) + replacement.size() > maxSize_) return OnePass::TooLarge;
            out.append(text, done, from - done);
            out += replacement;
            done = to;
        }
        if (out.size() + (text.size() - done) > maxSize_) return OnePass::TooLarge;
        out.append(text, done, std::string::npos);
        return OnePass::Done;
    }

    const std::vector<PlaceholderValue>& values_;
    const std::size_t maxSize_;
    bool quotedAny_ = false;
    std::unordered_map<std::string_view, std::size_t> index_;
    std::vector<std::vector<std::size_t>> valuePairs_;
    std::vector<std::string> expanded_;
};

}  // namespace

OnePass SubstituteInOnePass(const std::vector<std::string*>& texts, const std::vector<PlaceholderValue>& values,
                            std::size_t maxSize) {
    return OnePassExpansion(values, maxSize).Run(texts);
}

}  // namespace ktfx
