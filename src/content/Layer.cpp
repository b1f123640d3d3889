// Anchors the content library so that it links while its folder fills up.
namespace orb { void Layer_content() {} }
