// Anchors the screens library so that it links while its folder fills up.
namespace orb { void Layer_screens() {} }
