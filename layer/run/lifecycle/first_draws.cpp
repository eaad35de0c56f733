/*
 * Runs the start-up's first draws in a fixed order: a draw-valid graph is made, selected as draw
 * target and dropped; a 256-square black picture is drawn with subtractive blending at half
 * strength on the back screen, then plainly on the front; a second black picture is stretched over
 * the whole screen.
 */
#include "layer/run/lifecycle/first_draws.h"

#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/images/graph_image.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_pixels.h"

namespace layer {
namespace {

constexpr int kSide = 256;
constexpr int kSubtractiveBlend = 3;
constexpr int kHalfParameter = 128;

// A graph of a black picture, or -1.
int BlackGraph(GraphImage* image) {
    // The image record is created and filled before the graph is made from it; the caller frees
    // the record.
    CreateRgb24Image(kSide, kSide, image);
    FillImageColor(image, 0, 0, 0, 0);
    return GraphFromImageRecord(image);
}

}  // namespace

void DrawFirstFrames() {
    SetNewGraphDrawValidOption(1);
    int graph = NewGraph(kSide, kSide, 0);
    // The draw-valid option applies only to this one NewGraph, so graphs made later do not get it.
    SetNewGraphDrawValidOption(0);
    SelectDrawTarget(graph);
    SelectDrawTarget(kDrawTargetFront);
    DisposeGraph(graph, 0);
    SelectDrawTarget(kDrawTargetBack);

    GraphImage image;
    graph = BlackGraph(&image);
    FreeGraphImage(&image);
    SetBlendMode(kSubtractiveBlend, kHalfParameter);
    PutGraph(0, 0, graph, 1);
    // Blend mode is reset before the front-screen draws, so they are drawn unblended.
    SetBlendMode(0, 0);
    SelectDrawTarget(kDrawTargetFront);
    PutGraph(0, 0, graph, 1);
    DisposeGraph(graph, 0);

    graph = BlackGraph(&image);
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    PutGraphStretched(0, 0, width, height, graph, 0);
    DisposeGraph(graph, 0);
    FreeGraphImage(&image);
}

}  // namespace layer
