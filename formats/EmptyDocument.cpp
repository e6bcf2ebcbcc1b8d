#include "formats/EmptyDocument.h"

namespace velmora {

void MakeEmptyDocument(TCompleteModel& doc, int skinWidth, int skinHeight) {
    doc.FreeArrays();
    doc.ident = IdentIDPO;
    doc.version = 6;
    doc.skinwidth = skinWidth;
    doc.skinheight = skinHeight;
    // A new document carries nothing of a game file it never came from.
    doc.framesize = doc.num_glcmds = 0;
    doc.ofs_skins = doc.ofs_st = doc.ofs_tris = doc.ofs_frames = doc.ofs_glcmds = doc.ofs_end = 0;
    doc.num_skins = 1;
    doc.num_xyz = 0;
    doc.num_st = 1;
    doc.num_tris = 0;
    doc.num_frames = 1;
    doc.AllocateArrays(false);
    SetFixedName(doc.frames[0].name, "Frame 1");
    doc.bones.Clear();
    doc.BuildSequences();
}

} // namespace velmora
