// Loopback model servers that keep the rules of the real ones in their default set-up:
// Ollama refuses (403) a request whose Origin is outside its default list, and LM Studio's
// OpenAI-compatible server sends no CORS headers at all. A chat request that asks for JSON
// (a tool choice) gets the call of ask_qurmo with the user's words; any other gets `answer`.
import {
  json,
  routes,
  type Handler,
  type RecordedRequest,
  type Reply,
} from '../testing/httpServer';

// Ollama's default OLLAMA_ORIGINS: localhost, 127.0.0.1 and 0.0.0.0 over http and https,
// with any port, and a few desktop-app and editor schemes. Never nirva://.
const ollamaDefaultOrigins = [
  /^https?:\/\/(localhost|127\.0\.0\.1|0\.0\.0\.0)(:\d+)?$/,
  /^(app|file|tauri|vscode-webview|vscode-file):\/\//,
];

export function ollamaAllowsOrigin(origin: string | undefined): boolean {
  return origin === undefined || ollamaDefaultOrigins.some((pattern) => pattern.test(origin));
}

function userWords(request: RecordedRequest): string {
  const body = JSON.parse(request.body || '{}') as { messages?: { content?: string }[] };
  return body.messages?.[1]?.content ?? '';
}

function wantsToolChoice(request: RecordedRequest): boolean {
  const body = JSON.parse(request.body || '{}') as Record<string, unknown>;
  return body.format === 'json' || body.response_format !== undefined;
}

const toolChoice = (request: RecordedRequest) =>
  JSON.stringify({ tool: 'ask_qurmo', args: { q: userWords(request) } });

/** Ollama on its defaults: /api/tags and /api/chat, 403 to a foreign Origin. */
export function ollamaLike(models: string[], answer: string): Handler {
  const inner = routes({
    '/api/tags': json({ models: models.map((name) => ({ name })) }),
    '/api/chat': (request) =>
      json({
        message: {
          role: 'assistant',
          content: wantsToolChoice(request) ? toolChoice(request) : answer,
        },
      }),
  });
  return async (request) => {
    const origin = request.headers.origin;
    if (!ollamaAllowsOrigin(origin)) return { status: 403, body: '' };
    const cors: Record<string, string> = origin ? { 'access-control-allow-origin': origin } : {};
    if (request.method === 'OPTIONS') {
      return {
        status: 204,
        headers: {
          ...cors,
          'access-control-allow-methods': 'GET, POST',
          'access-control-allow-headers': 'content-type',
        },
        body: '',
      };
    }
    const reply: Reply = await inner(request);
    return { ...reply, headers: { ...reply.headers, ...cors } };
  };
}

/** LM Studio on its defaults: the OpenAI-compatible API without any CORS header. */
export function openAiLike(models: string[], answer: string): Handler {
  return routes({
    '/v1/models': json({ object: 'list', data: models.map((id) => ({ id, object: 'model' })) }),
    '/v1/chat/completions': (request) =>
      json({
        choices: [
          {
            index: 0,
            message: {
              role: 'assistant',
              content: wantsToolChoice(request) ? toolChoice(request) : answer,
            },
          },
        ],
      }),
  });
}
