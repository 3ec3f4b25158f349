-- The side-by-side scene's window: 640 × 1136, no vsync, no multisampling, nothing the scene
-- does not use.
function love.conf(t)
    t.identity = "velvane-peer-scene"
    t.window.title = "peer scene"
    t.window.width = 640
    t.window.height = 1136
    t.window.vsync = 0
    t.window.msaa = 0
    t.window.resizable = false
    t.window.highdpi = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end
