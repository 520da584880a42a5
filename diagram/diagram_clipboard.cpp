/*
 * Copies shapes between diagrams by way of chart XML, giving the copies new ids and carrying their
 * arrows along. Copying filters a diagram into a temporary one and writes that as text; pasting
 * loads text into a temporary diagram, checks its classes and adds its shapes to the target. Both
 * go through CopyInto, which places shapes before arrows. MovePastedOffOthers then works on the
 * ids a paste returned.
 */
#include "diagram/diagram_clipboard.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "diagram/diagram_file.h"
#include "ktco/exception_co.h"

namespace vexan {

namespace {

// Old id -> new id for a shape and its nested shapes, copies keeping the nesting.
void MapIds(const Shape& from, const Shape& to, std::unordered_map<ShapeId, ShapeId>& ids) {
    ids[from.Id()] = to.Id();
    for (size_t i = 0; i < from.Children().size() && i < to.Children().size(); ++i)
        MapIds(*from.Children()[i], *to.Children()[i], ids);
}

bool AllAccepted(const CanvasSettings& settings, const Shape& shape) {
    if (!settings.Accepts(shape.ClassName())) return false;
    return std::all_of(shape.Children().begin(), shape.Children().end(),
                       [&](const auto& child) { return AllAccepted(settings, *child); });
}

// Copies the non-arrow shapes of source into target, then the arrows whose two ends were
// copied, pointing at the copies.
std::vector<ShapeId> CopyInto(Diagram& target, const Diagram& source, const std::function<bool(ShapeId)>& wanted) {
    // Filled by the first loop and read by the second, since an arrow may stand before its end
    // shapes in the source.
    std::unordered_map<ShapeId, ShapeId> ids;
    std::vector<ShapeId> added;
    for (const auto& shape : source.Shapes()) {
        if (shape->Kind() == ShapeKind::Line || !wanted(shape->Id())) continue;
        const Shape& copy = target.AddShape(*shape);
        MapIds(*shape, copy, ids);
        added.push_back(copy.Id());
    }
    for (const auto& shape : source.Shapes()) {
        if (shape->Kind() != ShapeKind::Line) continue;
        const auto from = ids.find(shape->Source());
        const auto to = ids.find(shape->Target());
        // A free end is not in the map either, so an arrow with one is left out. With 3 copied as
        // 8 and 5 as 9, an arrow from 3 to 5 becomes one from 8 to 9.
        if (from == ids.end() || to == ids.end()) continue;
        Shape arrow = *shape;
        arrow.SetSource(from->second);
        arrow.SetTarget(to->second);
        added.push_back(target.AddShape(std::move(arrow)).Id());
    }
    return added;
}

}  // namespace

std::string CopyShapesToText(const Diagram& diagram, const std::vector<ShapeId>& ids) {
    Diagram chart;  // accepts every class
    // The loop runs over the diagram's shapes, so copies follow its order and an id given twice
    // still yields one copy.
    CopyInto(chart, diagram, [&](ShapeId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    return SaveChartToText(chart);
}

std::vector<ShapeId> PasteShapesFromText(Diagram& diagram, const std::string& xml, const TextMeasurer* measurer) {
    LoadOptions options;
    options.measurer = measurer;
    // Chart text is read under the target's settings; canvas text may overwrite them while
    // loading, hence the separate class check below.
    options.currentSettings = &diagram.Settings();
    const Diagram pasted = LoadDiagramFromText(xml, options);
    // Checked first so that a refused class leaves the diagram as it was.
    for (const auto& shape : pasted.Shapes())
        if (!AllAccepted(diagram.Settings(), *shape))
            throw ktco::ExceptionCo("The diagram does not accept shapes of the class \"" + shape->ClassName() + "\".");
    return CopyInto(diagram, pasted, [](ShapeId) { return true; });
}

void MovePastedOffOthers(Diagram& diagram, const std::vector<ShapeId>& pasted, double step) {
    // Written this way to refuse NaN as well as zero and negative steps.
    if (!(step > 0)) return;
    const auto isPasted = [&pasted](ShapeId id) { return std::find(pasted.begin(), pasted.end(), id) != pasted.end(); };
    std::set<std::pair<double, double>> taken;
    for (const auto& shape : diagram.Shapes())
        if (shape->Kind() != ShapeKind::Line && !isPasted(shape->Id()))
            taken.insert({shape->Position().x, shape->Position().y});
    std::vector<ShapeId> moving;
    for (ShapeId id : pasted)
        if (const Shape* shape = diagram.FindShape(id); shape && shape->Kind() != ShapeKind::Line) moving.push_back(id);
    // With originals at (0, 0), an earlier paste at (10, 10) and step 10, offsets 0 and 10 are
    // taken and 20 is used. One offset serves all the shapes, which keeps their layout; after 1000
    // failed tries they stay put.
    for (int times = 0; times < 1000; ++times) {
        const double offset = times * step;
        const bool clear = std::none_of(moving.begin(), moving.end(), [&](ShapeId id) {
            const RealPoint p = diagram.FindShape(id)->Position();
            return taken.count({p.x + offset, p.y + offset}) != 0;
        });
        if (!clear) continue;
        if (times > 0)
            for (ShapeId id : moving) {
                Shape& shape = *diagram.FindShape(id);
                shape.SetPosition({shape.Position().x + offset, shape.Position().y + offset});
            }
        return;
    }
}

}  // namespace vexan
