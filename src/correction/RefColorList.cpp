/*
 * Finds, deletes, reads and writes the records of a reference colour collection. The selection
 * lives in the records' own flags, so lookups scan from the front and the first flagged colour
 * wins. Null entries are skipped in these scans.
 */
#include "correction/RefColorList.h"

#include "correction/CommentText.h"

void TRefColorList::ClearSelection() {
    for (const auto& color : *this)
        if (color) color->Selected = 0;
}

int TRefColorList::DeleteSelected() {
    int smallest = -1;
    // Going backwards keeps the indices still to be visited valid after a deletion, and makes the
    // last index stored the smallest one.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i) && Items(i)->Selected) {
            Delete(i);
            smallest = i;
        }
    return smallest;
}

TRefColor* TRefColorList::FirstSelected() const {
    // With nothing selected this asks for index -1 and relies on Items answering null.
    return Items(SelectedIndex());
}

int TRefColorList::SelectedIndex() const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i) && Items(i)->Selected) return i;
    return -1;
}

bool TRefColorList::GetSelectedColor(uint8_t& red, uint8_t& green, uint8_t& blue,
                                     std::string& comment) const {
    const TRefColor* color = FirstSelected();
    if (!color) return false;
    red = color->Red;
    green = color->Green;
    blue = color->Blue;
    comment = color->Comment;
    return true;
}

std::unique_ptr<TRefColor> TRefColorList::ReadItem(ByteReader& in, bool& ok) {
    auto color = std::make_unique<TRefColor>();
    std::string comment;
    ok = in.ReadU8(color->Selected) && in.ReadU8(color->Red) && in.ReadU8(color->Green) &&
         in.ReadU8(color->Blue) && ReadString(in, comment);
    if (!ok) return nullptr;
    // The flag byte has to be read to reach the colour bytes, but its value is dropped.
    color->Selected = 0;
    color->Comment = CommentFromFile(comment);
    return color;
}

bool TRefColorList::WriteItem(ByteWriter& out, const TRefColor* color) const {
    // A null entry is written as an unselected black record with an empty comment, which keeps the
    // record layout intact.
    static const TRefColor none;
    if (!color) color = &none;
    return out.WriteU8(color->Selected) && out.WriteU8(color->Red) && out.WriteU8(color->Green) &&
           out.WriteU8(color->Blue) && WriteString(out, color->Comment);
}
