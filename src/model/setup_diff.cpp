#include "model/setup_diff.h"

#include "core/text_utils.h"

namespace {

// Stars in place of a secret, as many whatever its length, so that they tell nothing of it.
constexpr const char* kSecretShown = "********";

std::string Shown(const TSetupFieldText& field) {
    if (!field.Secret) {
        return EscapeControls(field.Text);
    }
    return field.Text.empty() ? "" : kSecretShown;
}

}  // namespace

std::vector<TSetupDifference> DiffSetups(const TSensorSetup& left, const TSensorSetup& right,
                                         const TSetupFieldSet* only) {
    const std::vector<TSetupFieldText> leftFields = SetupFieldTexts(left);
    const std::vector<TSetupFieldText> rightFields = SetupFieldTexts(right);
    std::vector<TSetupDifference> differences;
    // Both lists come from the same record layout: the same paths in the same order.
    for (size_t i = 0; i < leftFields.size() && i < rightFields.size(); ++i) {
        const TSetupFieldText& l = leftFields[i];
        const TSetupFieldText& r = rightFields[i];
        if (l.Text == r.Text || (only != nullptr && !only->contains(l.Path))) {
            continue;
        }
        differences.push_back({l.Path, Shown(l), Shown(r)});
    }
    return differences;
}

std::string DifferencesText(const std::vector<TSetupDifference>& differences) {
    std::string text;
    for (const TSetupDifference& d : differences) {
        text += d.Path + ": " + d.Left + " -> " + d.Right + "\n";
    }
    return text;
}
